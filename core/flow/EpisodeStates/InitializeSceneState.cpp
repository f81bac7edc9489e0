/*
 * Moves the shared scene tracker on by one and does its work on entry, so that the unload state
 * requested at the end finds the old scene as the tracker's previous one.
 */
#include "core/flow/EpisodeStates/InitializeSceneState.h"

#include "content/catalogue/SceneDataDrawer.h"
#include "core/flow/ApplicationStates.h"
#include "core/flow/EpisodeStates/EpisodeFlow.h"
#include "platform/base/Log.h"

namespace Velmora {

InitializeSceneState::InitializeSceneState(std::shared_ptr<SceneTracker> tracker) : sceneTracker(std::move(tracker)) {}

void InitializeSceneState::OnStateEnter() {
    Engine::Log::Info("InitializeSceneState OnStateEnter");
    // The index moves before CurrentScene() is read, so the lookup below concerns the new scene:
    // entered with index 1, it works on the scene at index 2.
    sceneTracker->SetCurrentSceneIndex(sceneTracker->CurrentSceneIndex() + 1);
    const SceneDataDrawer* scenes = SceneDataDrawer::Instance();
    if (const auto* current = sceneTracker->CurrentScene();
        current && scenes && scenes->IsSceneDataLoaded(current->SceneName()))
        EpisodeFlow::InitializeScene(scenes->GetSceneData(current->SceneName()));
    proxy.StateChangeRequest(ToString(ApplicationStates::UnloadPreviousSceneState));
}

void InitializeSceneState::OnStateExit() { Engine::Log::Info("InitializeSceneState OnStateExit"); }

}  // namespace Velmora
