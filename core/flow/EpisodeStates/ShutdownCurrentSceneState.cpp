/*
 * Decides when the current scene is over and what follows it. OnStateEnter compares story time
 * with the scene's recorded end and either calls OnSceneFinish() itself or subscribes it to the
 * finish event. That handler looks for a next scene to choose between a state change and the end
 * of the chapter; the tracker is read here but not moved.
 */
#include "core/flow/EpisodeStates/ShutdownCurrentSceneState.h"

#include "content/catalogue/SceneDataDrawer.h"
#include "core/ApplicationEvents.h"
#include "core/flow/ApplicationStates.h"
#include "core/flow/EpisodeStates/EpisodeFlow.h"
#include "platform/base/Log.h"

namespace Velmora {

using SceneManagment::SceneRepresentation;

ShutdownCurrentSceneState::ShutdownCurrentSceneState(std::shared_ptr<SceneTracker> tracker)
    : sceneTracker(std::move(tracker)) {}

void ShutdownCurrentSceneState::OnStateEnter() {
    Engine::Log::Info("ShutdownCurrentSceneState OnStateEnter");
    const SceneRepresentation* current = sceneTracker->CurrentScene();
    std::optional<SceneTimes> times;
    if (SceneDataDrawer* scenes = SceneDataDrawer::Instance(); scenes && current)
        times = scenes->GetSceneTimes(current->SceneName());
    const double now = EpisodeFlow::StoryTime();
    // Without a recorded range the result is false and the state waits for the signal. The end
    // itself counts as passed: with endTime 60, a story time of 60 finishes at once, while 59.9
    // waits.
    sceneLoadedAfterSignal = times && now >= times->endTime;

    if (sceneLoadedAfterSignal) {
        if (sceneTracker->NextScene()) {
            Engine::Log::Warning("Scene loaded after the signal");
        } else {
            Engine::Log::Warning(
                "The finish signal of the scene {0} has already passed. Finishing the chapter at once.",
                current->ToString());
        }
        OnSceneFinish();
        return;
    }
    sceneFinish_ =
        Engine::Subscription(ApplicationEvents::OnSceneFinish, this, &ShutdownCurrentSceneState::OnSceneFinish);
}

void ShutdownCurrentSceneState::OnSceneFinish() {
    Engine::Log::Info("Scene Finished");
    if (!sceneTracker->NextScene()) {
        ApplicationEvents::OnChapterFinish.Raise();
        return;
    }
    proxy.StateChangeRequest(ToString(ApplicationStates::InitializeSceneState));
}

void ShutdownCurrentSceneState::OnStateExit() {
    Engine::Log::Info("ShutdownCurrentSceneState OnStateExit");
    sceneFinish_.Reset();
}

}  // namespace Velmora
