#include "app/Player.h"

#include <fmt/format.h>
#include <algorithm>
#include <chrono>
#include <limits>
#include <memory>
#include <string_view>
#include <variant>
#include <vector>

#include "app/Boot.h"
#include "app/Cli.h"
#include "app/Console.h"
#include "app/EpisodeSettings.h"
#include "app/Interrupt.h"
#include "app/OutputFile.h"
#include "app/ProgressBar.h"
#include "app/RunPage.h"
#include "app/RunReport.h"
#include "app/RunSession.h"
#include "app/TraceWriter.h"
#include "app/ViewerStory.h"
#include "core/ApplicationEvents.h"
#include "core/ApplicationManager.h"
#include "devtools/KeyShortcuts.h"
#include "platform/assets/ContentCheck.h"
#include "platform/assets/ContentRoot.h"
#include "platform/base/Log.h"
#include "platform/base/Subscription.h"
#include "platform/headset/HeadsetRuntime.h"
#include "platform/headset/ViewerScript.h"
#include "platform/scene/World.h"
#include "platform/sequencer/TimelinePlayer.h"
#include "timeline/MasterTimeline.h"
#include "timeline/TimelineController.h"

namespace Velmora::App {

// What the options and the episode ask of the run, read before anything is built.
struct Player::Plan {
    std::filesystem::path episode;
    EpisodeSettings settings;
    std::optional<Engine::ViewerScript> script;
    Engine::HeadsetModel model = Engine::HeadsetRuntime::DEFAULT_MODEL;
    std::vector<WatchTarget> watches;
};

// How the frame loop ended, and what it cost.
struct Player::Played {
    bool chapterFinished = false;
    bool storyEnded = false;
    bool hitEpisodeLimit = false;
    bool finishFramePlayed = false;  // the frame after the finish has started
    double wallSeconds = 0.0;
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

    RunConsole& Sink() { return sink_; }

private:
    RunConsole sink_;
    bool added_;
};

// The files the run writes at its end, opened now: one that cannot be written refuses the run, as
// do two options naming one file.
bool OpenOutputs(const PlayOptions& options, OutputFile& trace, OutputFile& report, OutputFile& html) {
    struct Output {
        const char* option;
        const std::filesystem::path& path;
        OutputFile& file;
    };
    const Output outputs[] = {
        {"--trace", options.trace, trace}, {"--report", options.report, report}, {"--html", options.html, html}};
    std::string error;
    for (const Output& o : outputs) {
        if (!o.path.empty() && !o.file.Open(o.path, error)) {
            Engine::Log::Error("{0} {1}: cannot be written: {2}", o.option, o.path.string(), error);
            return false;
        }
    }
    for (size_t i = 0; i < std::size(outputs); ++i)
        for (size_t j = i + 1; j < std::size(outputs); ++j)
            if (outputs[i].file.IsOpen() && outputs[j].file.IsOpen() && outputs[i].file.SameFileAs(outputs[j].file)) {
                Engine::Log::Error("{0} and {1} name the same file, {2}", outputs[i].option, outputs[j].option,
                                   outputs[j].path.string());
                return false;
            }
    return true;
}

// --subtitles: the subtitles the journal noted since the last call, one per line ("  12.500 s  English
// text"), lines after a subtitle's first one below its first.
void PrintShownSubtitles(const RunRecorder& record, size_t& printed, std::FILE* out, ProgressBar& bar) {
    const auto& notes = record.Notes();
    for (; printed < notes.size(); ++printed) {
        const RunRecorder::NoteRecord& note = notes[printed];
        if (note.subsystem != "Subtitles" || note.what != "Shown") continue;
        const std::string full = note.Text("text");
        std::string_view text = full;
        const std::string head = fmt::format("{:9.3f} s  {}  ", note.Number("storyTime", 0.0), note.Text("language"));
        bar.Clear();
        bool first = true;
        // Lines end in "\r\n" ("\r" or "\n" alone too); a last line end adds no line.
        while (!text.empty() || first) {
            const size_t end = text.find_first_of("\r\n");
            fmt::print(out, "{:<{}}{}\n", first ? std::string_view(head) : std::string_view(), head.size(),
                       text.substr(0, end));
            first = false;
            if (end == std::string_view::npos) break;
            text.remove_prefix(end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1));
        }
        std::fflush(out);
    }
}

}  // namespace

int Player::Run() {
    ProgressBar bar(stderr, options_.progress);
    ConsoleLog console(options_, bar);
    // From here the process is as a fresh one, log counts included.
    RunSession session;
    // Ctrl-C and SIGTERM end the run between two frames.
    InterruptScope interrupt;

    // The headset build streams its scenes itself; open ones would be played twice. Refused before
    // anything is built, so nothing is torn down (and logged) after the refusal.
    if ((!options_.openScenes.empty() || options_.openAllScenes) &&
        ApplicationManager::ApplicationPipeline() != ApplicationSettings::Pipeline::EditorPipeline) {
        Engine::Log::Error("--open is for authoring builds (the editor pipeline); this build streams its scenes");
        return EXIT_REFUSED;
    }
    OutputFile traceFile, reportFile, htmlFile;
    if (!OpenOutputs(options_, traceFile, reportFile, htmlFile)) return EXIT_REFUSED;
    std::optional<Plan> plan = ReadPlan();
    if (!plan) return EXIT_REFUSED;

    // From here on the log is the run's: timed lines.
    console.Sink().StartRun();
    // The record outlives the run; it stops following the world before the world goes.
    struct RecordDetach {
        std::unique_ptr<RunRecorder>& record;
        ~RecordDetach() {
            if (record) record->Detach();
        }
    } recordDetach{recorder_};
    if (!BuildSession(session, *plan)) {
        // A refused run is torn down silently: the reason is the last thing it says.
        console.Sink().Mute();
        return EXIT_REFUSED;
    }
    const Played played = PlayFrames(session, *plan, bar);
    Summarise(session, *plan, played);
    WriteOutputs(traceFile, reportFile, htmlFile);
    if (options_.printSummary) PrintSummary();
    return summary_.exitCode;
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

// The viewer: a file given on the command line is read where it is (a bare name that is no file
// names the episode's viewers/NAME.viewer.json); the episode's default is
// content and must stay inside the episode folder. False (with the errors logged) when the script
// cannot be read; no script when neither names one.
bool ReadViewer(const PlayOptions& options, const std::filesystem::path& episode, const EpisodeSettings& settings,
                std::optional<Engine::ViewerScript>& script) {
    std::vector<Engine::ViewerScriptError> viewerErrors;
    // A bare name that is no file here ("--viewer jumps") names one of the episode's scripts.
    const std::string given = options.viewer.string();
    const bool episodeScriptByName =
        !given.empty() && given.find_first_of("/\\") == std::string::npos && !std::filesystem::exists(options.viewer);
    if (!options.viewer.empty() && !episodeScriptByName) {
        script = Engine::ViewerScript::Load(options.viewer, viewerErrors);
    } else if (!options.viewer.empty() || !settings.viewer.empty()) {
        Engine::ContentRoot root(episode);
        std::string error;
        std::string relative = episodeScriptByName ? "viewers/" + given : settings.viewer;
        if (relative.find(".viewer.json") == std::string::npos) relative += ".viewer.json";
        if (auto path = root.Resolve(relative, &error)) {
            script = Engine::ViewerScript::Load(*path, viewerErrors, relative);
        } else {
            if (episodeScriptByName)
                Engine::Log::Error("--viewer {0}: no such file, nor {1} in the episode: {2}", given, relative, error);
            else Engine::Log::Error("{0}: /viewer: {1}", (episode / "episode.json").string(), error);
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
    const std::string name = !options.headset.empty()      ? options.headset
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
    if (auto error = ResolveWatches(plan.episode, options_.watches, plan.watches)) {
        Engine::Log::Error("{0}", *error);
        return std::nullopt;
    }
    return plan;
}

// The world and its services over the episode, the recorder, the viewer, then the boot scene (and
// the story scenes an authoring run opens). False when the episode cannot start.
bool Player::BuildSession(RunSession& session, Plan& plan) {
    const EpisodeSettings& settings = plan.settings;
    session.Open(RunServices{
        plan.episode, options_.dt ? *options_.dt : 1.0 / settings.frameRate,
        Engine::AddressablesOptions{options_.realIo ? Engine::LoadLatency::Real : Engine::LoadLatency::Deterministic,
                                    settings.loadLatencyFrames, 2},
        options_.seed});
    Engine::World& world = session.World();
    KeyShortcuts::SetDeveloperShortcuts(options_.developer);
    recorder_ = std::make_unique<RunRecorder>(world);
    if (!plan.watches.empty()) watches_ = std::make_unique<WatchRecord>(std::move(plan.watches));
    if (options_.timing) recorder_->ReserveFrames(FramesAtMost(plan));
    if (plan.script) {
        session.AttachViewer(std::move(*plan.script));
        ConnectViewerToStory(*session.Viewer());
    }
    // The model is chosen after the script is attached, so the command line wins over it.
    Engine::HeadsetRuntime::SetModel(plan.model);

    BootResult boot = BootEpisode(world, plan.episode, settings);
    if (!boot.ok) return false;
    if ((!options_.openScenes.empty() || options_.openAllScenes) &&
        !OpenStoryScenes(world, plan.episode, options_.openScenes, options_.openAllScenes))
        return false;
    return true;
}

// Steps frames until the run ends: the application quits, a limit of the options or the episode is
// reached, or the frame after the chapter's finish (the story's end in an authoring run) has played.
// The world is shut down at the end, with the session's services still there.
Player::Played Player::PlayFrames(RunSession& session, const Plan& plan, ProgressBar& bar) {
    Engine::World& world = session.World();
    Played played;
    Engine::Subscription chapterFinish(ApplicationEvents::OnChapterFinish,
                                       [&played] { played.chapterFinished = true; });
    // The editor pipeline plays the open scenes and never finishes the chapter: its run ends when the
    // story has played to the master timeline's end.
    constexpr bool editorRun =
        ApplicationManager::ApplicationPipeline() == ApplicationSettings::Pipeline::EditorPipeline;

    using SteadyClock = std::chrono::steady_clock;
    const auto wallStart = SteadyClock::now();
    size_t subtitlesPrinted = 0;  // journal notes looked at for --subtitles
    while (!Ended(world, plan, played)) {
        const auto frameStart = SteadyClock::now();
        world.Step();
        if (!options_.startScene.empty() && world.GetClock().FrameCount() == 1) ApplyStart();
        if ((options_.startInMenu || !options_.startScene.empty()) && world.GetClock().FrameCount() == 1)
            ApplyStartInMenu();
        std::optional<float> frameMicros;
        if (options_.timing)
            frameMicros = std::chrono::duration<float, std::micro>(SteadyClock::now() - frameStart).count();
        recorder_->OnFrameEnd(frameMicros);
        if (watches_) watches_->Sample(world, world.GetClock().UnscaledTime(), recorder_->StoryTime());
        if (options_.printSubtitles) PrintShownSubtitles(*recorder_, subtitlesPrinted, options_.subtitleStream, bar);
        if (editorRun && !played.storyEnded) played.storyEnded = StoryPlayedToItsEnd();
        if (frameObserver_) frameObserver_(world, *recorder_);
        bar.Update(recorder_->CurrentScene(), recorder_->StoryTime(), world.GetClock().UnscaledTime(),
                   std::chrono::duration<double>(SteadyClock::now() - wallStart).count());
    }
    bar.Clear();
    if (watches_) watches_->Detach(world.GetClock().UnscaledTime());
    summary_.interruptedBy = InterruptScope::Signal();
    if (summary_.interruptedBy != 0)
        Engine::Log::Info("Interrupted by {0} after {1:.2f} s; the run so far is reported",
                          SignalName(summary_.interruptedBy), world.GetClock().UnscaledTime());
    chapterFinish.Reset();
    // Torn down while loaders and the sound engine still run, so what leaving states give back
    // reaches them, as when the application quits on a headset.
    session.Shutdown();
    if (played.hitEpisodeLimit)
        Engine::Log::Warning("The run had not ended after {0} s; stopped at the episode's maxSeconds",
                             plan.settings.maxSeconds);
    played.wallSeconds = std::chrono::duration<double>(SteadyClock::now() - wallStart).count();
    return played;
}

// The frames the run can last at most (see Ended), held to a sane bound: room for their costs is
// made before the first frame, so that recording a frame's cost never allocates.
size_t Player::FramesAtMost(const Plan& plan) const {
    const double dt = options_.dt ? *options_.dt : 1.0 / plan.settings.frameRate;
    double frames = plan.settings.maxSeconds / dt;
    if (options_.frames) frames = static_cast<double>(*options_.frames);
    else if (options_.seconds) frames = *options_.seconds / dt;
    constexpr double MOST = 1 << 20;
    return frames > 0 ? static_cast<size_t>(std::min(frames + 2, MOST)) : 0;
}

// Whether the run is over before the next frame. The run ends with the frame after the chapter's
// finish (or the story's end), unless asked to play on.
bool Player::Ended(const Engine::World& world, const Plan& plan, Played& played) const {
    const Engine::Clock& clock = world.GetClock();
    if (world.QuitRequested()) return true;
    if (InterruptScope::Signal() != 0) return true;
    if (stopRequested_) return true;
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

// The summary's figures, from the world's clocks, the log and the record's frame costs.
void Player::Summarise(RunSession& session, const Plan& plan, const Played& played) {
    const Engine::Clock& clock = session.World().GetClock();
    summary_.episode = plan.settings.name;
    summary_.seed = options_.seed;
    summary_.hitEpisodeLimit = played.hitEpisodeLimit;
    summary_.timed = options_.timing;
    summary_.frames = clock.FrameCount();
    summary_.simulatedSeconds = clock.UnscaledTime();
    summary_.storySeconds = clock.GameTime();
    summary_.wallSeconds = played.wallSeconds;
    summary_.quitByApplication = session.World().QuitRequested();
    summary_.chapterFinished = played.chapterFinished;
    summary_.storyEnded = played.storyEnded;
    summary_.frameCost = recorder_->FrameCostOfRun();
}

// Writes the trace, the report and the page (files opened before the run) and settles the exit code.
void Player::WriteOutputs(OutputFile& trace, OutputFile& report, OutputFile& html) {
    auto settle = [this] {
        summary_.warnings = Engine::Log::Count(Engine::LogLevel::Warning);
        summary_.errors = Engine::Log::Count(Engine::LogLevel::Error);
        summary_.exitCode = summary_.interruptedBy != 0              ? EXIT_INTERRUPTED
                            : options_.strict && summary_.errors > 0 ? EXIT_ERRORS
                                                                     : EXIT_OK;
    };
    std::string error;
    if (trace.IsOpen() && !trace.Write(TraceJson(*recorder_, summary_.simulatedSeconds, watches_.get()), error))
        Engine::Log::Error("{0}: {1}", trace.Path().string(), error);
    // The report tells the outcome, so it is written once nothing else can change it.
    settle();
    if (report.IsOpen() && !report.Write(RunReportJson(*recorder_, summary_, watches_.get()), error)) {
        Engine::Log::Error("{0}: {1}", report.Path().string(), error);
        settle();
    }
    if (html.IsOpen() && !html.Write(RunPageHtml(*recorder_, summary_, watches_.get()), error)) {
        Engine::Log::Error("{0}: {1}", html.Path().string(), error);
        settle();
    }
}

// The master timeline has played, and stands at its end.
bool Player::StoryPlayedToItsEnd() {
    MasterTimeline* master = MasterTimeline::Instance();
    Engine::TimelinePlayer* director = master ? master->masterDirector() : nullptr;
    return director && director->GetDuration() > 0.0 && director->GetTime() >= director->GetDuration();
}

// The first frame has read the settings; initialisation ends seconds later, and goes to the menu or
// straight to the episode (--start names where).
void Player::ApplyStartInMenu() const {
    const bool menu = options_.startInMenu.value_or(false);
    if (ApplicationManager* application = ApplicationManager::Instance()) application->Settings().startInMenu = menu;
    else
        Engine::Log::Error("{0}: there is no ApplicationManager whose settings could say where the run starts",
                           menu                          ? "--menu"
                           : options_.startScene.empty() ? "--no-menu"
                                                         : "--start");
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

RunEnd EndOf(const RunSummary& s) {
    if (s.interruptedBy != 0) return {"interrupted", "interrupted"};
    if (s.chapterFinished) return {"chapterFinished", "the chapter finished"};
    if (s.storyEnded) return {"storyEnded", "the story played to its end"};
    if (s.quitByApplication) return {"applicationQuit", "the application quit"};
    if (s.hitEpisodeLimit) return {"maxSeconds", "stopped at the run's limit"};
    return {"limit", "stopped at the run's limit"};
}

namespace {

// Each watch's first, lowest, highest and last value, the extremes with their story times.
void PrintWatches(std::FILE* out, const WatchRecord& record) {
    fmt::print(out, "  watched values (story seconds after \"at\"):\n");
    for (const WatchRecord::Watch& w : record.Watches()) {
        fmt::print(out, "    {}\n", w.target.argument);
        if (!w.Existed()) fmt::print(out, "      its object never existed in the run\n");
        else if (!w.Sampled()) fmt::print(out, "      its object existed, but nothing held the value\n");
        else
            fmt::print(out, "      first {:.6g}, min {:.6g} at {:.2f}, max {:.6g} at {:.2f}, last {:.6g}\n",
                       w.first.value, w.lowest.value, w.lowest.storyTime, w.highest.value, w.highest.storyTime,
                       w.last.value);
    }
}

}  // namespace

// What two runs of one episode share comes first; the wall-clock figures follow on lines of their
// own, each starting with "  wall", and only when the run was timed.
void Player::PrintSummary() const {
    std::FILE* out = options_.summaryStream;
    const RunSummary& s = summary_;
    const RunRecorder& r = *recorder_;
    auto t = [](double v) { return v == RunRecorder::NONE ? std::string("-") : fmt::format("{:.2f}", v); };
    if (s.interruptedBy != 0) fmt::print(out, "{}: interrupted by {}\n", s.episode, SignalName(s.interruptedBy));
    else fmt::print(out, "{}: {}\n", s.episode, EndOf(s).words);
    fmt::print(out, "  {} frames, {:.2f} s simulated ({:.2f} s of story time), seed {}\n", s.frames, s.simulatedSeconds,
               s.storySeconds, s.seed);
    if (!r.Scenes().empty()) {
        fmt::print(out,
                   "  scenes in the order they played (run seconds; slack: loaded this long before its start signal,\n"
                   "  negative when it arrived late):\n");
        fmt::print(out, "    {:<34} {:>9} {:>9} {:>9} {:>9} {:>9} {:>9}\n", "scene", "load", "loaded", "slack", "start",
                   "finish", "unload");
        for (const auto& scene : r.Scenes()) {
            const auto slack = scene.Slack();
            fmt::print(out, "    {:<34} {:>9} {:>9} {:>9} {:>9} {:>9} {:>9}\n", scene.name, t(scene.loadStarted),
                       t(scene.loaded), slack ? fmt::format("{:.2f}", *slack) : "-", t(scene.started),
                       t(scene.finished), t(scene.unloaded));
        }
    }
    if (!r.Notes().empty()) {
        fmt::print(out, "  journal notes by scene:\n");
        std::vector<std::string> shown;
        auto print = [&](const std::string& scene) {
            if (std::find(shown.begin(), shown.end(), scene) != shown.end()) return;
            shown.push_back(scene);
            const auto counts = r.NoteCountsOfScene(scene);
            if (counts.empty()) return;
            std::string line;
            for (const auto& [kind, count] : counts)
                line += fmt::format("{}{} {}", line.empty() ? "" : ", ", kind, count);
            fmt::print(out, "    {:<34} {}\n", scene.empty() ? "(no scene)" : scene, line);
        };
        for (const auto& scene : r.Scenes()) print(scene.name);
        for (const auto& note : r.Notes()) print(note.scene);
    }
    fmt::print(out, "  most story scenes resident at once: {}\n", r.MaxStoryScenesResident());
    fmt::print(out, "  packs loaded: {}, unloaded: {}\n", r.PacksLoaded(), r.PacksUnloaded());
    {
        // What the run leaves in the world: after jumps and returns to the menu, only what the end needs.
        std::string scenes, packs;
        for (const auto& scene : r.Scenes())
            if (scene.loaded != RunRecorder::NONE && scene.unloaded == RunRecorder::NONE)
                scenes += (scenes.empty() ? "" : ", ") + scene.name;
        for (const auto& pack : r.Packs())
            if (pack.unloaded == RunRecorder::NONE && !pack.interrupted) packs += (packs.empty() ? "" : ", ") + pack.id;
        fmt::print(out, "  resident at the end: scenes {}; packs {}\n", scenes.empty() ? "none" : scenes,
                   packs.empty() ? "none" : packs);
    }
    if (watches_) PrintWatches(out, *watches_);
    fmt::print(out, "  log: {} warnings, {} errors\n", s.warnings, s.errors);
    if (!s.timed) return;

    const double speedUp = s.wallSeconds > 0 ? s.simulatedSeconds / s.wallSeconds : 0.0;
    fmt::print(out, "  wall time: {:.3f} s, {:.0f}x real time\n", s.wallSeconds, speedUp);
    const RunRecorder::FrameCost& run = s.frameCost;
    fmt::print(out,
               "  wall frame cost: median {:.1f} us, 99th percentile {:.1f} us, max {:.1f} us at {} s; "
               "{} of {} frames over the {:.1f} ms budget\n",
               run.medianMicros, run.p99Micros, run.maxMicros, t(run.maxAt), run.overBudget, run.frames,
               RunRecorder::FRAME_BUDGET_MICROS / 1000.0);
    if (r.Scenes().empty()) return;
    fmt::print(out, "{:<38} {:>9} {:>9} {:>9} {:>9} {:>11}\n", "  wall frame cost by scene (us):", "median", "p99",
               "max", "max at", "over budget");
    for (size_t i = 0; i < r.Scenes().size(); ++i) {
        const RunRecorder::FrameCost cost = r.FrameCostOfScene(i);
        if (cost.frames == 0) continue;
        fmt::print(out, "  wall  {:<30} {:>9.1f} {:>9.1f} {:>9.1f} {:>9} {:>11}\n", r.Scenes()[i].name,
                   cost.medianMicros, cost.p99Micros, cost.maxMicros, t(cost.maxAt), cost.overBudget);
    }
}

}  // namespace Velmora::App
