/*
 * Releases the scene before the current one, then its asset pack, and announces the result. The
 * tracker must already have moved on, since PreviousScene() is read on entry. From there previous_
 * carries the scene through OnSceneUnloaded() to Continue(), which both pack branches reach.
 */
#include "core/flow/EpisodeStates/UnloadPreviousSceneState.h"

#include "content/AssetManager.h"
#include "content/loading/SceneManager.h"
#include "core/ApplicationEvents.h"
#include "core/flow/ApplicationStates.h"
#include "platform/base/Log.h"

namespace Velmora {

using AssetManagement::AssetManager;
using AssetManagement::LoadType;
using SceneManagment::SceneManager;
using SceneManagment::SceneRepresentation;

UnloadPreviousSceneState::UnloadPreviousSceneState(std::shared_ptr<SceneTracker> tracker)
    : sceneTracker(std::move(tracker)) {}

void UnloadPreviousSceneState::OnStateEnter() {
    Engine::Log::Info("UnloadPreviousSceneState OnStateEnter");
    stay_.Begin();
    SceneRepresentation* previous = sceneTracker->PreviousScene();
    previous_ = previous;
    if (!previous) return;
    Engine::Log::Info("Unloading previous scene: {0}", previous->ToString());
    SceneManager::UnloadSceneAsync(previous->Scene(), stay_.Bind([this] { OnSceneUnloaded(); }));
}

void UnloadPreviousSceneState::OnSceneUnloaded() {
    SceneRepresentation* previous = previous_.Get();
    // The reference is read again after the asynchronous unload; a null one ends the chain before
    // the pack is touched.
    if (!previous) return;
    if (AssetManager::IsAssetPackLoaded(previous->SceneAssetPack())) {
        Engine::Log::Info("Unloading previous scene: {0} assets", previous->ToString());
        AssetManager::UnloadAssetPack(previous->SceneAssetPack(), LoadType::OneByOne,
                                      stay_.Bind([this] { Continue(); }));
        return;
    }
    Engine::Log::Warning("Scene {0} assets were not loaded", previous->ToString());
    // No pack unload is pending on this path, so nothing would call back; without this direct call
    // the scene cycle would stop here.
    Continue();
}

void UnloadPreviousSceneState::Continue() {
    const SceneRepresentation* previous = previous_.Get();
    if (!previous) return;
    Engine::Log::Info("Scene unloaded successfully");
    // Raised once the pack is gone or found absent, and before the state request, so the
    // announcement precedes the request to load further assets.
    ApplicationEvents::onSceneUnloaded.Raise(previous->SceneName());
    proxy.StateChangeRequest(ToString(ApplicationStates::LoadNextSceneAssetsState));
}

void UnloadPreviousSceneState::OnStateExit() {
    Engine::Log::Info("UnloadPreviousSceneState OnStateExit");
    stay_.End();
    previous_ = nullptr;
}

}  // namespace Velmora
