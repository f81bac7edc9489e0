#include "app/ProcessWideState.h"

#include "audio/AudioReferenceManager.h"
#include "camera/CameraController.h"
#include "camera/CameraRecenterFeeder.h"
#include "camera/GlobalAttachmentsManager.h"
#include "camera/RigReferenceManager.h"
#include "content/AssetManager.h"
#include "content/catalogue/EpisodeDataDrawer.h"
#include "content/catalogue/ISceneRegistry.h"
#include "content/catalogue/MasterTimelineSource.h"
#include "content/catalogue/SceneDataDrawer.h"
#include "content/loading/SceneManager.h"
#include "content/modules/ILoadingOverlay.h"
#include "core/ApplicationEvents.h"
#include "core/ApplicationManager.h"
#include "core/ConfigurationLoader.h"
#include "core/MaterialPropertyBlockDictionary.h"
#include "core/PersistentSceneCleaner.h"
#include "core/RepeatableManager.h"
#include "core/flow/EpisodeStates/EpisodeFlow.h"
#include "core/flow/StateChanges.h"
#include "core/pause/PauseManager.h"
#include "devtools/KeyShortcuts.h"
#include "effects/lights/RimByLightFeeder.h"
#include "input/MyXRController.h"
#include "input/MyXRInput.h"
#include "interactivity/FakeHandsController.h"
#include "interactivity/InteractivityManager.h"
#include "interactivity/birds/BoidBirdsManager.h"
#include "interactivity/drums/DrumsManager.h"
#include "interactivity/energy/VorticesManager.h"
#include "platform/assets/ApplicationPaths.h"
#include "platform/base/Log.h"
#include "platform/math/Random.h"
#include "platform/panels/PointerInputModule.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/physics/Physics.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/Shader.h"
#include "timeline/MasterTimeline.h"
#include "timeline/TimelinePlayerBehaviour.h"
#include "ui/CurvedPanelHandler.h"
#include "ui/PauseMenu.h"
#include "ui/VROverlay.h"

namespace Velmora::App {

namespace {

// Not here, because they are not state of a run: registrations made once by static initialisers
// (the type registry, component and method bindings, content-check hooks, play-chapter builders),
// shader property ids and declared shaders (ids stay valid for the process), instance ids (unique
// for the process, so objects that outlive a run never share one), and the log's sinks and level
// (the host's, not the run's). The current world, asset database, addressable system, headset,
// devices and sound engine belong to the session itself.
constexpr ProcessWidePiece PIECES[] = {
    // ---- the engine layer
    {"Log counts and clock",
     [] {
         Engine::Log::ResetCounts();
         Engine::Log::SetClock(0, 0.0);
     }},
    {"QualitySettings", &Engine::QualitySettings::Reset},
    {"ApplicationPaths", &Engine::ApplicationPaths::Reset},
    {"Physics", [] { Engine::Physics::SetQueriesHitTriggers(true); }},
    // Global textures would point at assets of a database that is gone.
    {"Shader globals", &Engine::Shader::ClearGlobals},
    {"ParticleSystem auto seeds", &Engine::ParticleSystem::RestartAutoRandomSeeds},
    // The run's random source; a session that is opened seeds it again with the run's seed.
    {"Random", &Engine::Random::Reset},

    // ---- core
    {"ApplicationEvents", &ApplicationEvents::Reset},
    {"StateChanges",
     [] {
         StateChanges::OnStateEntered.Clear();
         StateChanges::OnStateExited.Clear();
     }},
    {"PauseManager events",
     [] {
         PauseManager::OnApplicationPause.Clear();
         PauseManager::OnApplicationResume.Clear();
     }},
    {"ConfigurationLoader", &ConfigurationLoader::Reset},
    {"EpisodeFlow default settings", &EpisodeFlow::ResetDefaultSettings},
    // Blocks of renderers that are gone with their world.
    {"MaterialPropertyBlockDictionary", &MaterialPropertyBlockDictionary::Reset},

    // ---- content
    {"AssetManager", &AssetManagement::AssetManager::Reset},
    {"SceneManager", &SceneManagment::SceneManager::Reset},
    {"SceneManager events",
     [] {
         SceneManagment::SceneManager::OnLoadStarted.Clear();
         SceneManagment::SceneManager::OnUnloadStarted.Clear();
     }},
    {"MasterTimelineSource", &MasterTimelineSource::Reset},
    // Set by whoever stands in as the overlay or the registry (a test's stand-in too), so a
    // torn-down world can leave them pointing at what it destroyed.
    {"ILoadingOverlay", [] { ILoadingOverlay::SetInstance(nullptr); }},

    // ---- timeline
    {"ISceneRegistry", [] { ISceneRegistry::SetInstance(nullptr); }},
    {"TimelinePlayerBehaviour", [] { TimelinePlayerBehaviour::SetApplicationPlaying(true); }},

    // ---- input
    {"MyXRInput", &XRInput::MyXRInput::Reset},

    // ---- camera
    {"GlobalAttachmentsManager", &GlobalAttachmentsManager::Reset},
    {"CameraRecenterFeeder", [] { CameraRecenterFeeder::SetInstance(nullptr); }},

    // ---- interactivity
    // The last manager made stays Instance after it is destroyed (reading null), so nothing of a
    // finished run clears it.
    {"InteractivityManager", &InteractivityManager::ResetInstance},
    {"VorticesManager", &VorticesManager::ResetInstance},

    // ---- ui
    {"PauseMenu", &PauseMenu::ResetInstance},

    // ---- audio
    {"AudioReferenceManager", &AudioReferenceManager::ResetInstance},

    // ---- devtools
    {"KeyShortcuts developer shortcuts", &KeyShortcuts::ResetProcessState},
};

template <class T>
constexpr ComponentInstance Owned(const char* name) {
    return {name, [] { return T::Instance() != nullptr; }};
}

constexpr ComponentInstance INSTANCES[] = {
    Owned<ApplicationManager>("ApplicationManager"),
    Owned<PauseManager>("PauseManager"),
    Owned<PersistentSceneCleaner>("PersistentSceneCleaner"),
    // Instance() would make one; only whether one exists is asked.
    {"RepeatableManager", [] { return RepeatableManager::InstanceIfAny() != nullptr; }},
    Owned<SceneDataDrawer>("SceneDataDrawer"),
    Owned<EpisodeDataDrawer>("EpisodeDataDrawer"),
    Owned<MasterTimeline>("MasterTimeline"),
    Owned<XRInput::MyXRController>("MyXRController"),
    Owned<RigReferenceManager>("RigReferenceManager"),
    Owned<CameraController>("CameraController"),
    Owned<VROverlay>("VROverlay"),
    Owned<DrumsManager>("DrumsManager"),
    Owned<FakeHandsController>("FakeHandsController"),
    {"PointerInputModule", [] { return Engine::PointerInputModule::Current() != nullptr; }},
    {"CurvedPanelHandler dominance", [] { return CurvedPanelHandler::DominantHandler() != nullptr; }},
    Owned<BoidBirdsManager>("BoidBirdsManager"),
    Owned<RimByLightFeederManager>("RimByLightFeederManager"),
    Owned<KeyShortcuts>("KeyShortcuts"),
};

}  // namespace

std::span<const ProcessWidePiece> ProcessWidePieces() { return PIECES; }
std::span<const ComponentInstance> ComponentInstances() { return INSTANCES; }

void ResetProcessWideState() {
    for (const ProcessWidePiece& piece : PIECES) piece.reset();
    for (const ComponentInstance& instance : INSTANCES)
        if (instance.isSet())
            Engine::Log::Error("{0}: an instance is still set with no world of its run left (it was never destroyed)",
                               instance.name);
}

}  // namespace Velmora::App
