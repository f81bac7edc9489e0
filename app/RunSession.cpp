#include "app/RunSession.h"

#include <cstdlib>
#include <optional>

#include "app/ProcessWideState.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/base/Log.h"
#include "platform/devices/InputDevices.h"
#include "platform/headset/HeadsetRuntime.h"
#include "platform/headset/ViewerScriptDriver.h"
#include "platform/reflect/ContentDiagnostics.h"
#include "platform/scene/World.h"
#include "platform/sound/SoundEngine.h"

namespace Velmora::App {

// The pieces go in the reverse order of the members: the viewer and the addressables before the
// world they hold, the world before the sound engine and the asset database, which its components
// still reach while they are destroyed, and the headset and the devices last.
struct RunSession::Services {
    Engine::HeadsetRuntimeScope headset;
    Engine::InputDevicesScope devices;
    std::optional<Engine::AssetDatabase> assets;
    // Problems of the sound engine's own files (banks, packages), logged with their file and place.
    Engine::ContentDiagnostics soundFileProblems{/*echoToLog=*/true};
    std::optional<Engine::Sound::SoundEngine> sound;
    std::optional<Engine::Sound::SoundEngineScope> soundScope;
    Engine::World world;
    std::optional<Engine::AddressableSystem> addressables;
    std::unique_ptr<Engine::ViewerScriptDriver> viewer;

    explicit Services(const RunServices& s) {
        world.GetClock().frameTime = s.frameTime;
        if (s.episode.empty()) return;
        assets.emplace(s.episode);
        sound.emplace(s.episode / "sound");
        sound->SetContentDiagnostics(&soundFileProblems, s.episode);
        soundScope.emplace(*sound);
        addressables.emplace(world, *assets, s.loading);
        // After the addressables: the frame's completions are delivered loaders first.
        sound->Attach(world);
    }
    ~Services() {
        world.Shutdown();
        if (viewer) viewer->Detach();
        if (sound) sound->Detach();
    }
};

RunSession::RunSession() { ResetProcessWideState(); }

RunSession::~RunSession() {
    services_.reset();
    ResetProcessWideState();
}

void RunSession::Open(const RunServices& services) {
    if (services_) {
        Engine::Log::Error("RunSession: the session is open already");
        std::abort();
    }
    Engine::Random::InitState(services.seed);
    services_ = std::make_unique<Services>(services);
}

RunSession::Services& RunSession::Opened(const char* what) {
    if (!services_) {
        // A caller reached for a service of a run that has not been built: a programming error.
        Engine::Log::Error("RunSession: {0} asked for before the session was opened", what);
        std::abort();
    }
    return *services_;
}

bool RunSession::HasContent() const { return services_ && services_->assets.has_value(); }

void RunSession::AttachViewer(Engine::ViewerScript script) {
    Services& s = Opened("the viewer");
    if (s.viewer) s.viewer->Detach();
    s.viewer = std::make_unique<Engine::ViewerScriptDriver>(std::move(script));
    s.viewer->Attach(s.world);
}

void RunSession::Shutdown() { Opened("the world").world.Shutdown(); }

Engine::World& RunSession::World() { return Opened("the world").world; }
Engine::HeadsetRuntime& RunSession::Headset() { return Opened("the headset").headset.Runtime(); }
Engine::InputDevices& RunSession::Devices() { return Opened("the devices").devices.Devices(); }
Engine::ViewerScriptDriver* RunSession::Viewer() { return Opened("the viewer").viewer.get(); }

namespace {
template <class T>
T& Content(std::optional<T>& piece, const char* what) {
    if (!piece) {
        Engine::Log::Error("RunSession: {0} asked for in a session without an episode", what);
        std::abort();
    }
    return *piece;
}
}  // namespace

Engine::AssetDatabase& RunSession::Assets() {
    return Content(Opened("the asset database").assets, "the asset database");
}
Engine::AddressableSystem& RunSession::Addressables() {
    return Content(Opened("the addressables").addressables, "the addressables");
}
Engine::Sound::SoundEngine& RunSession::Sound() {
    return Content(Opened("the sound engine").sound, "the sound engine");
}

}  // namespace Velmora::App
