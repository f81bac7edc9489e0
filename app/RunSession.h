// RunSession: the owner of one run. Every run — `velmora play`, a whole-episode test, a test fixture
// that needs a world — goes through one, so two runs in one process start from the same state.
//  - Starting a session (constructing it) puts every process-wide piece of the system back as a
//    fresh process has it (ProcessWideState).
//  - Opening it seeds the run's random source and builds the run's engine services, each made
//    current for the session: the headset
//    runtime and the input devices, then — for a session over an episode — the asset database and
//    the sound engine, which outlive the world (components still reach them while being
//    destroyed), then the world, then the addressable system over the world and the database. The
//    addressables, the sound engine and a viewer script driver attach themselves to the world's
//    frame stages.
//  - Ending it (destroying it) tears the world down first, while the loaders and the sound engine
//    still run, as when the application quits on a headset (Shutdown does that part earlier, for a
//    host that still reads the world afterwards); then the services go in reverse order, and the
//    process-wide pieces are put back again.
// The services are reached only while the session is open; asking for one before Open, or for
// content services of a session without an episode, is a programming error and stops the process.
#pragma once

#include <filesystem>
#include <memory>

#include "platform/assets/Addressables.h"
#include "platform/math/Random.h"

namespace Engine {
class AssetDatabase;
class HeadsetRuntime;
class InputDevices;
class ViewerScript;
class ViewerScriptDriver;
class World;
namespace Sound {
class SoundEngine;
}
}  // namespace Engine

namespace Velmora::App {

struct RunServices {
    // The episode whose content the asset database, the addressables and the sound engine (over its
    // sound/ folder) read. Empty: a session without content — the world, the headset and the devices.
    std::filesystem::path episode;
    double frameTime = 1.0 / 72.0;
    Engine::AddressablesOptions loading;
    // The run's random source starts from it (Engine::Random).
    uint32_t seed = Engine::Random::DEFAULT_SEED;
};

class RunSession {
public:
    RunSession();
    explicit RunSession(const RunServices& services) : RunSession() { Open(services); }
    ~RunSession();
    RunSession(const RunSession&) = delete;
    RunSession& operator=(const RunSession&) = delete;

    // Builds the services; once per session.
    void Open(const RunServices& services);
    bool IsOpen() const { return services_ != nullptr; }
    bool HasContent() const;

    // The viewer's script drives the headset from the world's input stage until the session ends.
    void AttachViewer(Engine::ViewerScript script);
    // Ends the world's run now (every live component hears OnDisable and OnDestroy) with all the
    // services still there; the session's end does it when this was not called.
    void Shutdown();

    Engine::World& World();
    Engine::HeadsetRuntime& Headset();
    Engine::InputDevices& Devices();
    Engine::AssetDatabase& Assets();
    Engine::AddressableSystem& Addressables();
    Engine::Sound::SoundEngine& Sound();
    // Null without a viewer.
    Engine::ViewerScriptDriver* Viewer();

private:
    struct Services;
    Services& Opened(const char* what);

    std::unique_ptr<Services> services_;
};

}  // namespace Velmora::App
