#include "core/flow/EpisodeStates/LoadNextSceneAssetsState.h"

#include "content/AssetManager.h"
#include "content/loading/BaseScene.h"
#include "core/ApplicationEvents.h"
#include "core/flow/ApplicationStates.h"
#include "platform/base/Log.h"

namespace Velmora {

using AssetManagement::AssetManager;
using AssetManagement::LoadType;
using SceneManagment::SceneRepresentation;

LoadNextSceneAssetsState::LoadNextSceneAssetsState(std::shared_ptr<SceneTracker> tracker)
    : sceneTracker(std::move(tracker)) {}

void LoadNextSceneAssetsState::OnStateEnter() {
    Engine::Log::Info("LoadNextSceneAssetsState OnStateEnter");
    stay_.Begin();
    const SceneRepresentation* next = sceneTracker->NextScene();
    if (!next) {
        proxy.StateChangeRequest(ToString(ApplicationStates::ShutdownCurrentSceneState));
        return;
    }
    loadNextScene_ =
        Engine::Subscription(ApplicationEvents::LoadNextScene, this, &LoadNextSceneAssetsState::OnLoadNextScene);
    // The scene itself follows its pack: its file work can begin now, on the loading workers, so
    // that it is ready when the load-next-scene signal asks for the scene.
    if (SceneManagment::BaseScene* scene = next->Scene()) scene->ReadAhead();

    if (AssetManager::IsAssetPackLoaded(next->SceneAssetPack())) {
        Engine::Log::Info("Finished loading next scene assets");
        proxy.StateChangeRequest(ToString(ApplicationStates::LoadNextSceneState));
        return;
    }
    // A signal that has already passed will not come again: waiting for it would leave the next
    // scene unloaded until the viewer jumps. Its time has come, so the pack comes in as fast as
    // it can and the scene follows it at once.
    if (EpisodeFlow::NextSceneLoadSignalPassed(*sceneTracker)) {
        Engine::Log::Warning("The time to load the scene {0} has already passed. Loading its assets at once.",
                             next->ToString());
        AssetManager::LoadAssetPack(next->SceneAssetPack(), LoadType::AllAtOnce,
                                    stay_.Bind([this] { OnAssetsLoaded(); }));
        return;
    }
    Engine::Log::Info("Started loading next scene {0} assets", next->ToString());
    AssetManager::LoadAssetPack(next->SceneAssetPack(), LoadType::OneByOne, stay_.Bind([this] { OnAssetsLoaded(); }));
}

void LoadNextSceneAssetsState::OnAssetsLoaded() {
    Engine::Log::Info("Finished loading next scene assets");
    proxy.StateChangeRequest(ToString(ApplicationStates::LoadNextSceneState));
}

void LoadNextSceneAssetsState::OnLoadNextScene() {
    const SceneRepresentation* next = sceneTracker->NextScene();
    Engine::Log::Warning("It is time to load the scene {0} but the assets are not yet loaded. Forcing state change.",
                         next ? next->ToString() : std::string("None"));
    // The interrupted pack's assets are given back; the scene plays without them.
    AssetManager::InterruptAllLoadOperations(nullptr);
    proxy.StateChangeRequest(ToString(ApplicationStates::LoadNextSceneState));
}

void LoadNextSceneAssetsState::OnStateExit() {
    Engine::Log::Info("LoadNextSceneAssetsState OnStateExit");
    stay_.End();
    loadNextScene_.Reset();
}

}  // namespace Velmora
