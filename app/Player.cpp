#include "app/Player.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <memory>
#include <vector>

#include <fmt/format.h>

#include "app/EpisodeSettings.h"
#include "app/Boot.h"
#include "app/ProgressBar.h"
#include "app/TraceWriter.h"
#include "content/AssetManager.h"
#include "content/SceneManager.h"
#include "core/ApplicationEvents.h"
#include "core/ApplicationManager.h"
#include "input/MyXRInput.h"
#include "platform/assets/Addressables.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/assets/ContentCheck.h"
#include "platform/base/Log.h"
#include "platform/assets/ContentRoot.h"
#include "platform/devices/InputDevices.h"
#include "platform/headset/HeadsetRuntime.h"
#include "platform/headset/ViewerScriptDriver.h"
#include "platform/scene/World.h"
#include "platform/sequencer/TimelinePlayer.h"
#include "platform/sound/SoundEngine.h"
#include "timeline/MasterTimeline.h"
#include "timeline/TimelineController.h"

namespace Velmora::App {

int Player::Run() {
    Engine::ConsoleSink console(stderr);
    ProgressBar bar(stderr, options_.progress);
    if (bar.Active()) console.SetBeforeWrite(&ProgressBar::ClearLine);
    if (options_.console) Engine::Log::AddSink(&console);
    struct SinkGuard {
        Engine::ConsoleSink* sink;
        ~SinkGuard() { Engine::Log::RemoveSink(sink); }
    } guard{&console};
    Engine::Log::SetMinimumLevel(options_.logLevel);
    Engine::Log::ResetCounts();

    const std::filesystem::path episode = options_.episode.empty() ? BundledEpisode() : options_.episode;
    std::vector<std::string> errors, warnings;
    std::optional<EpisodeSettings> settings = ReadEpisodeSettings(episode, errors, warnings);
    for (const auto& w : warnings) Engine::Log::Write(Engine::LogLevel::Warning, w);
    if (!settings) {
        for (const auto& e : errors) Engine::Log::Write(Engine::LogLevel::Error, e);
        return 2;
    }

    // Content that would break later in the story is refused now, all of it at once, rather than
    // met as a failed load minutes into the run. Warnings are left to the loads that meet them.
    {
        const Engine::ContentCheckResult check = Engine::CheckEpisode(episode);
        if (const size_t count = check.diagnostics.ErrorCount(); count > 0) {
            for (const auto& d : check.diagnostics.All())
                if (d.severity == Engine::DiagnosticSeverity::Error) Engine::Log::Error("{0}", d.ToString());
            Engine::Log::Error("{0}: {1} content error(s); the episode is not played", episode.string(), count);
            return 2;
        }
    }

    // The viewer: a file given on the command line is read where it is; the episode's default is
    // content and must stay inside the episode folder.
    std::optional<Engine::ViewerScript> script;
    {
        std::vector<Engine::ViewerScriptError> viewerErrors;
        if (!options_.viewer.empty()) {
            script = Engine::ViewerScript::Load(options_.viewer, viewerErrors);
        } else if (!settings->viewer.empty()) {
            Engine::ContentRoot root(episode);
            std::string error;
            std::string relative = settings->viewer;
            if (relative.find(".viewer.json") == std::string::npos) relative += ".viewer.json";
            if (auto path = root.Resolve(relative, &error)) {
                script = Engine::ViewerScript::Load(*path, viewerErrors, relative);
            } else {
                Engine::Log::Error("{0}: /viewer: {1}", (episode / "episode.json").string(), error);
                return 2;
            }
        }
        if (!viewerErrors.empty()) {
            for (const auto& e : viewerErrors) Engine::Log::Write(Engine::LogLevel::Error, e.ToString());
            return 2;
        }
    }

    // A run starts from a fresh input state, also when one process plays several runs.
    XRInput::MyXRInput::Reset();
    Engine::HeadsetRuntimeScope headsetScope;
    Engine::InputDevicesScope devicesScope;
    const std::string headsetName = !options_.headset.empty() ? options_.headset
                                    : (script && script->headset) ? Engine::ToString(*script->headset)
                                                                  : settings->headset;
    std::optional<Engine::HeadsetModel> model = Engine::ParseHeadsetModel(headsetName);
    if (!model) {
        Engine::Log::Error("unknown headset model '{0}' (Quest or Quest2)", headsetName);
        return 2;
    }

    // The database outlives the world: components may still read their assets while being destroyed.
    Engine::AssetDatabase assets(episode);
    // Packs and scenes of an earlier run in this process are forgotten.
    AssetManagement::AssetManager::Reset();
    SceneManagment::SceneManager::Reset();
    Engine::World world;
    world.GetClock().frameTime = options_.dt ? *options_.dt : 1.0 / settings->frameRate;
    Engine::AddressableSystem addressables(
        world, assets,
        Engine::AddressablesOptions{options_.realIo ? Engine::LoadLatency::Real : Engine::LoadLatency::Deterministic,
                                    settings->loadLatencyFrames, 2});
    recorder_ = std::make_unique<RunRecorder>(world);

    std::unique_ptr<Engine::ViewerScriptDriver> viewer;
    if (script) {
        viewer = std::make_unique<Engine::ViewerScriptDriver>(std::move(*script));
        // Story-keyed parts follow the master timeline; "point" aims through the camera rig.
        viewer->SetStoryClock([] {
            MasterTimeline* master = MasterTimeline::Instance();
            return master && master->Controller() ? master->Controller()->CurrentTime()
                                                  : std::numeric_limits<double>::quiet_NaN();
        });
        viewer->SetTrackingSpace([]() -> const Engine::Transform* { return XRInput::MyXRInput::cameraRig(); });
        viewer->Attach(world);
    }
    // The model is chosen after the script is attached, so the command line wins over it.
    Engine::HeadsetRuntime::SetModel(*model);

    Engine::Sound::SoundEngine sound(episode / "sound");
    Engine::Sound::SoundEngineScope soundScope(sound);
    world.onDeliverCompletions.Subscribe([&sound] { sound.DeliverCompletions(); });
    world.onFrameEnd.Subscribe([&sound, &world] { sound.Render(world.GetClock().UnscaledDeltaTime()); });

    BootResult boot = BootEpisode(world, episode, *settings);
    if (!boot.ok) return 2;
    if (!options_.openScenes.empty() || options_.openAllScenes) {
        // The headset build streams its scenes itself; open ones would be played twice.
        if (ApplicationManager::ApplicationPipeline() != ApplicationSettings::Pipeline::EditorPipeline) {
            Engine::Log::Error("--open is for authoring builds (the editor pipeline); this build streams its scenes");
            return 2;
        }
        if (!OpenStoryScenes(world, episode, options_.openScenes, options_.openAllScenes)) return 2;
    }

    // The run ends with the frame after the chapter's finish, unless asked to play on.
    bool chapterFinished = false;
    const Engine::EventToken finishToken = ApplicationEvents::OnChapterFinish.Subscribe([&chapterFinished] { chapterFinished = true; });
    // The editor pipeline plays the open scenes and never finishes the chapter: its run ends when the
    // story has played to the master timeline's end.
    constexpr bool editorRun = ApplicationManager::ApplicationPipeline() == ApplicationSettings::Pipeline::EditorPipeline;
    bool storyEnded = false;
    std::vector<float>& frameMicros = frameMicros_;
    frameMicros.clear();
    frameMicros.reserve(1 << 16);

    using SteadyClock = std::chrono::steady_clock;
    const auto wallStart = SteadyClock::now();
    bool hitEpisodeLimit = false;
    bool finishedFrameDone = false;
    while (!world.QuitRequested()) {
        if (options_.frames && world.GetClock().FrameCount() >= *options_.frames) break;
        if (options_.seconds && world.GetClock().GameTime() >= *options_.seconds) break;
        if (!options_.frames && !options_.seconds && world.GetClock().UnscaledTime() >= settings->maxSeconds) {
            hitEpisodeLimit = true;
            break;
        }
        if ((chapterFinished || storyEnded) && !options_.keepPlaying) {
            if (finishedFrameDone) break;
            finishedFrameDone = true;
        }
        const auto frameStart = SteadyClock::now();
        world.Step();
        if (!options_.startScene.empty() && world.GetClock().FrameCount() == 1) ApplyStart();
        frameMicros.push_back(std::chrono::duration<float, std::micro>(SteadyClock::now() - frameStart).count());
        recorder_->OnFrameEnd();
        if (editorRun && !storyEnded) storyEnded = StoryPlayedToItsEnd();
        if (frameObserver_) frameObserver_(world, *recorder_);
        bar.Update(recorder_->CurrentScene(), recorder_->StoryTime(), world.GetClock().UnscaledTime(),
                   std::chrono::duration<double>(SteadyClock::now() - wallStart).count());
    }
    bar.Clear();
    ApplicationEvents::OnChapterFinish.Unsubscribe(finishToken);
    // Torn down while loaders and the sound engine still run, so what leaving states give back
    // reaches them, as when the application quits on a headset.
    world.Shutdown();
    if (hitEpisodeLimit)
        Engine::Log::Warning("The run had not ended after {0} s; stopped at the episode's maxSeconds", settings->maxSeconds);
    const auto wallEnd = SteadyClock::now();

    summary_.frames = world.GetClock().FrameCount();
    summary_.simulatedSeconds = world.GetClock().UnscaledTime();
    summary_.storySeconds = world.GetClock().GameTime();
    summary_.wallSeconds = std::chrono::duration<double>(wallEnd - wallStart).count();
    summary_.quitByApplication = world.QuitRequested();
    summary_.chapterFinished = chapterFinished;
    summary_.storyEnded = storyEnded;
    summary_.warnings = Engine::Log::Count(Engine::LogLevel::Warning);
    summary_.errors = Engine::Log::Count(Engine::LogLevel::Error);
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

    if (!options_.trace.empty()) {
        std::string error;
        if (!WriteTrace(*recorder_, summary_.simulatedSeconds, options_.trace, error))
            Engine::Log::Error("{0}: {1}", options_.trace.string(), error);
        summary_.errors = Engine::Log::Count(Engine::LogLevel::Error);
    }
    if (options_.printSummary) PrintSummary(settings->name);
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
