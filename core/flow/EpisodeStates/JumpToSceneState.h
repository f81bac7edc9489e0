// JumpToSceneState: a jump to a scene of the episode, asked for by ApplicationEvents::GoToScene
// (the pause menu's scene entries) from whichever play-chapter state is current; it listens from its
// creation for the rest of the run. Entering it moves the scene tracker to the target, shows the
// loading overlay, switches pausing off, sets the time scale to 1 and stops every sound; then it
// interrupts every asset load, unloads every story scene and forgets the loaded-scene records.
// Unless the target is the scene that was playing, it also unloads every pack but the global ones
// and loads the target's pack all at once (a frame later). It then loads the target scene, announces
// it and settles: a frame later the master timeline jumps to the scene's start and, when the jump
// has an offset, a frame after that to start + offset; the scene is initialised; a frame later the
// overlay goes, the camera is recentred and pausing is switched on again, ending the pause that
// opened the pause menu; a frame later the scene cycle goes on (LoadNextSceneAssetsState). It notes
// "Jumps" "Jumped" (from, to, offset) then. Leaving the state midway (another jump, a return to the
// menu) ends its pending work.
//
// A target outside the episode's order leaves the tracker on the scene that was playing, which is
// then loaded again and played from its start plus the offset.
#pragma once

#include <memory>

#include "content/catalogue/SceneDataDrawer.h"
#include "content/catalogue/SceneTracker.h"
#include "core/JumpToSceneData.h"
#include "core/flow/EpisodeStates/EpisodeFlow.h"
#include "core/flow/RoutinesStarter.h"
#include "core/flow/State.h"
#include "platform/base/Liveness.h"
#include "platform/base/Subscription.h"
#include "platform/routines/Routine.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Scene.h"

namespace Velmora {

class JumpToSceneState : public State {
public:
    JumpToSceneState(std::shared_ptr<SceneTracker> tracker, RoutinesStarter* routineHost);

    std::shared_ptr<SceneTracker> sceneTracker;
    Engine::Ref<RoutinesStarter> routinesStarter;
    // The requested jump; the scene it was asked from; the target's record once it is loaded.
    Engine::Ref<const JumpToSceneData> currentJumpSceneData;
    Engine::Ref<SceneManagment::SceneRepresentation> lastScene;
    const SceneDataDrawer::SceneData* currentSceneData = nullptr;

    // Handler of ApplicationEvents::GoToScene: keeps the entry and asks for this state.
    void GoToScene(const JumpToSceneData* data);

    void OnStateEnter() override;
    void OnStateUpdate(float) override {}
    void OnStateExit() override;

private:
    void OnLoadsInterrupted();
    void OnScenesUnloaded();
    void OnAssetsUnloaded();
    Engine::Routine LoadTargetAssets();
    void OnTargetAssetsLoaded();
    void LoadTargetScene();
    void OnTargetSceneLoaded(Engine::Scene* scene);
    Engine::Routine Settle();

    Engine::Subscription goToScene_;
    Engine::Liveness stay_;
    StateRoutines routines_;
};

}  // namespace Velmora
