#include "app/Player.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include <fmt/format.h>

#include "app/EpisodeSettings.h"
#include "app/Boot.h"
#include "app/ProgressBar.h"
#include "app/RunSession.h"
#include "app/TraceWriter.h"
#include "core/ApplicationEvents.h"
#include "core/ApplicationManager.h"
#include "platform/assets/ContentCheck.h"
#include "platform/base/Log.h"
#include "platform/assets/ContentRoot.h"
#include "platform/headset/HeadsetRuntime.h"
#include "platform/headset/ViewerScript.h"
#include "platform/scene/World.h"
#include "platform/sequencer/TimelinePlayer.h"
#include "timeline/MasterTimeline.h"

namespace Velmora::App {

// What the options and the episode ask of the run, read before anything is built.
struct Player::Plan {
    std::filesystem::path episode;
    EpisodeSettings settings;
    std::optional<Engine::ViewerScript> script;
    Engine::HeadsetModel model = Engine::HeadsetRuntime::DEFAULT_MODEL;
};

// How the frame loop ended, and what it cost.
struct Player::Played {
    bool chapterFinished = false;
    bool storyEnded = false;
    bool hitEpisodeLimit = false;
    bool finishFramePlayed = false;  // the frame after the finish has started
    double wallSeconds = 0.0;
    std::vector<float> frameMicros;
};

namespace {
// The console for the run's log, behind the progress bar, for as long as the run lasts.
class ConsoleLog {
public:
    ConsoleLog(const PlayOptions& options, const ProgressBar& bar) : sink_(stderr), added_(options.console) {
        if (bar.Active()) sink_.SetBeforeWrite(&ProgressBar::ClearLine);
        if (added_) Engine::Log::AddSink(&sink_);
        Engine::Log::SetMinimumLevel(options.logLevel);
    }
    ~ConsoleLog() {
        if (added_) Engine::Log::RemoveSink(&sink_);
    }
    ConsoleLog(const ConsoleLog&) = delete;
    ConsoleLog& operator=(const ConsoleLog&) = delete;

private:
    Engine::ConsoleSink sink_;
    bool added_;
};
}  // namespace

int Player::Run() {
    ProgressBar bar(stderr, options_.progress);
    ConsoleLog console(options_, bar);
    // From here the process is as a fresh one, log counts included.
    RunSession session;
    std::optional<Plan> plan = ReadPlan();
    if (!plan || !BuildSession(session, *plan)) return 2;
    const Played played = PlayFrames(session, *plan, bar);
    Summarise(session, played);
    return Finish(*plan);
}

namespace {

// The episode's run settings; nothing (with the errors logged) when they cannot be read.
std::optional<EpisodeSettings> ReadSettings(const std::filesystem::path& episode) {
    std::vector<std::string> errors, warnings;
    std::optional<EpisodeSettings> settings = ReadEpisodeSettings(episode, errors, warnings);
    for (const auto& w : warnings) Engine::Log::Write(Engine::LogLevel::Warning, w);
    if (!settings)
        for (const auto& e : errors) Engine::Log::Write(Engine::LogLevel::Error, e);
    return settings;
}

// Content that would break later in the story is refused now, all of it at once, rather than met
// as a failed load minutes into the run. Warnings are left to the loads that meet them.
bool ContentIsPlayable(const std::filesystem::path& episode) {
    const Engine::ContentCheckResult check = Engine::CheckEpisode(episode);
    const size_t count = check.diagnostics.ErrorCount();
    if (count == 0) return true;
    for (const auto& d : check.diagnostics.All())
        if (d.severity == Engine::DiagnosticSeverity::Error) Engine::Log::Error("{0}", d.ToString());
    Engine::Log::Error("{0}: {1} content error(s); the episode is not played", episode.string(), count);
    return false;
}

// The viewer: a file given on the command line is read where it is; the episode's default is
// content and must stay inside the episode folder. False (with the errors logged) when the script
// cannot be read; no script when neither names one.
bool ReadViewer(const PlayOptions& options, const std::filesystem::path& episode, const EpisodeSettings& settings,
                std::optional<Engine::ViewerScript>& script) {
    std::vector<Engine::ViewerScriptError> viewerErrors;
    if (!options.viewer.empty()) {
        script = Engine::ViewerScript::Load(options.viewer, viewerErrors);
    } else if (!settings.viewer.empty()) {
        Engine::ContentRoot root(episode);
        std::string error;
        std::string relative = settings.viewer;
        if (relative.find(".viewer.json") == std::string::npos) relative += ".viewer.json";
        if (auto path = root.Resolve(relative, &error)) {
            script = Engine::ViewerScript::Load(*path, viewerErrors, relative);
        } else {
            Engine::Log::Error("{0}: /viewer: {1}", (episode / "episode.json").string(), error);
            return false;
        }
    }
    for (const auto& e : viewerErrors) Engine::Log::Write(Engine::LogLevel::Error, e.ToString());
    return viewerErrors.empty();
}

// The command line's model, else the viewer script's, else the episode's.
std::optional<Engine::HeadsetModel> ChooseHeadset(const PlayOptions& options,
                                                  const std::optional<Engine::ViewerScript>& script,
                                                  const EpisodeSettings& settings) {
    const std::string name = !options.headset.empty()       ? options.headset
                             : (script && script->headset) ? Engine::ToString(*script->headset)
                                                           : settings.headset;
    std::optional<Engine::HeadsetModel> model = Engine::ParseHeadsetModel(name);
    if (!model) Engine::Log::Error("unknown headset model '{0}' (Quest or Quest2)", name);
    return model;
}

}  // namespace

// What the run needs, read before anything is built; nothing when the run cannot start (the
// reasons are logged).
std::optional<Player::Plan> Player::ReadPlan() const {
    Plan plan;
    plan.episode = options_.episode.empty() ? BundledEpisode() : options_.episode;
    std::optional<EpisodeSettings> settings = ReadSettings(plan.episode);
    if (!settings || !ContentIsPlayable(plan.episode)) return std::nullopt;
    plan.settings = std::move(*settings);
    if (!ReadViewer(options_, plan.episode, plan.settings, plan.script)) return std::nullopt;
    std::optional<Engine::HeadsetModel> model = ChooseHeadset(options_, plan.script, plan.settings);
    if (!model) return std::nullopt;
    plan.model = *model;
    return plan;
}

// The world and its services over the episode, the recorder, the viewer, then the boot scene (and
// the story scenes an authoring run opens). False when the episode cannot start.
bool Player::BuildSession(RunSession& session, Plan& plan) {
    const EpisodeSettings& settings = plan.settings;
    session.Open(RunServices{
        plan.episode, options_.dt ? *options_.dt : 1.0 / settings.frameRate,
        Engine::AddressablesOptions{options_.realIo ? Engine::LoadLatency::Real : Engine::LoadLatency::Deterministic,
                                    settings.loadLatencyFrames, 2}});
    Engine::World& world = session.World();
    recorder_ = std::make_unique<RunRecorder>(world);
    if (plan.script) session.AttachViewer(std::move(*plan.script));
    // The model is chosen after the script is attached, so the command line wins over it.
    Engine::HeadsetRuntime::SetModel(plan.model);

    BootResult boot = BootEpisode(world, plan.episode, settings);
    if (!boot.ok) return false;
    if (!options_.openScenes.empty() || options_.openAllScenes) {
        // The headset build streams its scenes itself; open ones would be played twice.
        if (ApplicationManager::ApplicationPipeline() != ApplicationSettings::Pipeline::EditorPipeline) {
            Engine::Log::Error("--open is for authoring builds (the editor pipeline); this build streams its scenes");
            return false;
        }
        if (!OpenStoryScenes(world, plan.episode, options_.openScenes, options_.openAllScenes)) return false;
    }
    return true;
}

// Steps frames until the run ends: the application quits, a limit of the options or the episode is
// reached, or the frame after the chapter's finish (the story's end in an authoring run) has played.
// The world is shut down at the end, with the session's services still there.
Player::Played Player::PlayFrames(RunSession& session, const Plan& plan, ProgressBar& bar) {
    Engine::World& world = session.World();
    Played played;
    const Engine::EventToken finishToken =
        ApplicationEvents::OnChapterFinish.Subscribe([&played] { played.chapterFinished = true; });
    // The editor pipeline plays the open scenes and never finishes the chapter: its run ends when the
    // story has played to the master timeline's end.
    constexpr bool editorRun = ApplicationManager::ApplicationPipeline() == ApplicationSettings::Pipeline::EditorPipeline;
    played.frameMicros.reserve(1 << 16);

    using SteadyClock = std::chrono::steady_clock;
    const auto wallStart = SteadyClock::now();
    while (!Ended(world, plan, played)) {
        const auto frameStart = SteadyClock::now();
        world.Step();
        if (!options_.startScene.empty() && world.GetClock().FrameCount() == 1) ApplyStart();
        played.frameMicros.push_back(std::chrono::duration<float, std::micro>(SteadyClock::now() - frameStart).count());
        recorder_->OnFrameEnd();
        if (editorRun && !played.storyEnded) played.storyEnded = StoryPlayedToItsEnd();
        if (frameObserver_) frameObserver_(world, *recorder_);
        bar.Update(recorder_->CurrentScene(), recorder_->StoryTime(), world.GetClock().UnscaledTime(),
                   std::chrono::duration<double>(SteadyClock::now() - wallStart).count());
    }
    bar.Clear();
    ApplicationEvents::OnChapterFinish.Unsubscribe(finishToken);
    // Torn down while loaders and the sound engine still run, so what leaving states give back
    // reaches them, as when the application quits on a headset.
    session.Shutdown();
    if (played.hitEpisodeLimit)
        Engine::Log::Warning("The run had not ended after {0} s; stopped at the episode's maxSeconds",
                             plan.settings.maxSeconds);
    played.wallSeconds = std::chrono::duration<double>(SteadyClock::now() - wallStart).count();
    return played;
}

// Whether the run is over before the next frame. The run ends with the frame after the chapter's
// finish (or the story's end), unless asked to play on.
bool Player::Ended(const Engine::World& world, const Plan& plan, Played& played) const {
    const Engine::Clock& clock = world.GetClock();
    if (world.QuitRequested()) return true;
    if (options_.frames && clock.FrameCount() >= *options_.frames) return true;
    if (options_.seconds && clock.GameTime() >= *options_.seconds) return true;
    if (!options_.frames && !options_.seconds && clock.UnscaledTime() >= plan.settings.maxSeconds) {
        played.hitEpisodeLimit = true;
        return true;
    }
    if ((played.chapterFinished || played.storyEnded) && !options_.keepPlaying) {
        if (played.finishFramePlayed) return true;
        played.finishFramePlayed = true;
    }
    return false;
}

// The summary's figures, from the world's clocks, the log and the frame costs.
void Player::Summarise(RunSession& session, const Played& played) {
    const Engine::Clock& clock = session.World().GetClock();
    summary_.frames = clock.FrameCount();
    summary_.simulatedSeconds = clock.UnscaledTime();
    summary_.storySeconds = clock.GameTime();
    summary_.wallSeconds = played.wallSeconds;
    summary_.quitByApplication = session.World().QuitRequested();
    summary_.chapterFinished = played.chapterFinished;
    summary_.storyEnded = played.storyEnded;
    summary_.warnings = Engine::Log::Count(Engine::LogLevel::Warning);
    summary_.errors = Engine::Log::Count(Engine::LogLevel::Error);
    const std::vector<float>& frameMicros = played.frameMicros;
    if (!frameMicros.empty()) {
        std::vector<float> sorted = frameMicros;
        auto at = [&sorted](double q) {
            const size_t i = std::min(sorted.size() - 1, static_cast<size_t>(q * static_cast<double>(sorted.size() - 1) + 0.5));
            std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(i), sorted.end());
            return static_cast<double>(sorted[i]);
        };
        summary_.frameMedianMicros = at(0.5);
        summary_.frameP99Micros = at(0.99);
        summary_.frameMaxMicros = *std::max_element(frameMicros.begin(), frameMicros.end());
    }
}

// The trace and the printed summary; the exit code.
int Player::Finish(const Plan& plan) {
    if (!options_.trace.empty()) {
        std::string error;
        if (!WriteTrace(*recorder_, summary_.simulatedSeconds, options_.trace, error))
            Engine::Log::Error("{0}: {1}", options_.trace.string(), error);
        summary_.errors = Engine::Log::Count(Engine::LogLevel::Error);
    }
    if (options_.printSummary) PrintSummary(plan.settings.name);
    if (options_.strict && summary_.errors > 0) return 1;
    return 0;
}

// The master timeline has played, and stands at its end.
bool Player::StoryPlayedToItsEnd() {
    MasterTimeline* master = MasterTimeline::Instance();
    Engine::TimelinePlayer* director = master ? master->masterDirector() : nullptr;
    return director && director->GetDuration() > 0.0 && director->GetTime() >= director->GetDuration();
}

// The first frame has read the settings; the episode starts seconds later, after initialisation.
void Player::ApplyStart() const {
    ApplicationManager* application = ApplicationManager::Instance();
    if (!application) {
        Engine::Log::Error("--start: there is no ApplicationManager whose settings could take the start scene");
        return;
    }
    application->Settings().startScene = *ParseSceneName(options_.startScene);
    application->Settings().startOffset = options_.startOffset;
}

void Player::PrintSummary(const std::string& episodeName) const {
    const RunSummary& s = summary_;
    const double speedUp = s.wallSeconds > 0 ? s.simulatedSeconds / s.wallSeconds : 0.0;
    const char* end = s.chapterFinished ? "the chapter finished"
                      : s.storyEnded    ? "the story played to its end"
                      : s.quitByApplication ? "the application quit"
                                            : "stopped at the run's limit";
    fmt::print("{}: {}\n", episodeName, end);
    fmt::print("  {} frames, {:.2f} s simulated ({:.2f} s of story time) in {:.3f} s wall: {:.0f}x real time\n",
               s.frames, s.simulatedSeconds, s.storySeconds, s.wallSeconds, speedUp);
    fmt::print("  frame cost: median {:.1f} us, 99th percentile {:.1f} us, max {:.1f} us\n", s.frameMedianMicros,
               s.frameP99Micros, s.frameMaxMicros);
    const RunRecorder& r = *recorder_;
    if (!r.Scenes().empty()) {
        auto t = [](double v) { return v == RunRecorder::NONE ? std::string("-") : fmt::format("{:.2f}", v); };
        fmt::print("  scenes in the order they played (run seconds):\n");
        fmt::print("    {:<34} {:>9} {:>9} {:>9} {:>9} {:>9}\n", "scene", "load", "loaded", "start", "finish", "unload");
        for (const auto& scene : r.Scenes())
            fmt::print("    {:<34} {:>9} {:>9} {:>9} {:>9} {:>9}\n", scene.name, t(scene.loadStarted), t(scene.loaded),
                       t(scene.started), t(scene.finished), t(scene.unloaded));
    }
    fmt::print("  most story scenes resident at once: {}\n", r.MaxStoryScenesResident());
    fmt::print("  packs loaded: {}, unloaded: {}\n", r.PacksLoaded(), r.PacksUnloaded());
    fmt::print("  log: {} warnings, {} errors\n", s.warnings, s.errors);
}

}  // namespace Velmora::App
