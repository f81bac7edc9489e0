#include "app/Player.h"

#include <chrono>
#include <memory>

#include <fmt/format.h>

#include "app/EpisodeSettings.h"
#include "app/Boot.h"
#include "input/MyXRInput.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/base/Log.h"
#include "platform/assets/ContentRoot.h"
#include "platform/devices/InputDevices.h"
#include "platform/headset/HeadsetRuntime.h"
#include "platform/headset/ViewerScriptDriver.h"
#include "platform/scene/World.h"
#include "platform/sound/SoundEngine.h"

namespace Velmora::App {

int Player::Run() {
    Engine::ConsoleSink console(stderr);
    Engine::Log::AddSink(&console);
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
    Engine::World world;
    world.GetClock().frameTime = options_.dt ? *options_.dt : 1.0 / settings->frameRate;

    std::unique_ptr<Engine::ViewerScriptDriver> viewer;
    if (script) {
        viewer = std::make_unique<Engine::ViewerScriptDriver>(std::move(*script));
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

    const auto wallStart = std::chrono::steady_clock::now();
    bool hitEpisodeLimit = false;
    while (!world.QuitRequested()) {
        if (options_.frames && world.GetClock().FrameCount() >= *options_.frames) break;
        if (options_.seconds && world.GetClock().GameTime() >= *options_.seconds) break;
        if (!options_.frames && !options_.seconds && world.GetClock().UnscaledTime() >= settings->maxSeconds) {
            hitEpisodeLimit = true;
            break;
        }
        world.Step();
    }
    if (hitEpisodeLimit)
        Engine::Log::Warning("The run had not ended after {0} s; stopped at the episode's maxSeconds", settings->maxSeconds);
    const auto wallEnd = std::chrono::steady_clock::now();

    summary_.frames = world.GetClock().FrameCount();
    summary_.simulatedSeconds = world.GetClock().UnscaledTime();
    summary_.storySeconds = world.GetClock().GameTime();
    summary_.wallSeconds = std::chrono::duration<double>(wallEnd - wallStart).count();
    summary_.quitByApplication = world.QuitRequested();
    summary_.warnings = Engine::Log::Count(Engine::LogLevel::Warning);
    summary_.errors = Engine::Log::Count(Engine::LogLevel::Error);

    const double speedUp = summary_.wallSeconds > 0 ? summary_.simulatedSeconds / summary_.wallSeconds : 0.0;
    fmt::print("{}: {} frames, {:.2f} s simulated in {:.3f} s wall ({:.0f}x real time); {} warnings, {} errors; {}\n",
               settings->name, summary_.frames, summary_.simulatedSeconds, summary_.wallSeconds, speedUp,
               summary_.warnings, summary_.errors,
               summary_.quitByApplication ? "the application quit" : "stopped at the run's limit");
    if (options_.strict && summary_.errors > 0) return 1;
    return 0;
}

}  // namespace Velmora::App
