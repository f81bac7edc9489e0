// InitializeEpisodeState: the episode start of the build pipeline, entered every time the
// play-chapter state is. It caches the scene order and the scenes' time ranges, sets the episode's
// pixel density, settles the start scene (the menu's choice when the run started in the menu),
// points the scene tracker at it, enables pausing and loads the start scene's pack at once and then
// the scene; the audio and subtitle languages are announced while the scene is still loading. Once
// the scene is loaded it is announced, the master timeline jumps to the start scene plus
// startOffset a frame later and plays, the scene is initialised, and 0.5 s of real time after that
// the camera is recentred and enabled, the loading overlay hidden and the cycle entered
// (LoadNextSceneAssetsState). Leaving the state before that (a jump) ends its pending work.
#pragma once

#include <memory>

#include "content/catalogue/SceneTracker.h"
#include "core/flow/EpisodeStates/EpisodeFlow.h"
#include "core/flow/RoutinesStarter.h"
#include "core/flow/State.h"
#include "platform/base/Liveness.h"
#include "platform/routines/Routine.h"
#include "platform/scene/Scene.h"

namespace Velmora {

class InitializeEpisodeState : public State {
public:
    InitializeEpisodeState(std::shared_ptr<SceneTracker> tracker, RoutinesStarter* routineHost);

    std::shared_ptr<SceneTracker> sceneTracker;
    Engine::Ref<RoutinesStarter> routinesStarter;

    void OnStateEnter() override;
    void OnStateUpdate(float) override {}
    void OnStateExit() override;

private:
    void OnFirstSceneAssetsLoaded();
    void OnFirstSceneLoaded(Engine::Scene* scene);
    Engine::Routine PlayFirstScene();
    Engine::Routine EnterSceneCycle();

    Engine::Liveness stay_;
    StateRoutines routines_;
};

}  // namespace Velmora
