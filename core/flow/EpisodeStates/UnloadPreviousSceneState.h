// UnloadPreviousSceneState: unloads the scene that has just stopped being current, then its pack
// one asset per frame (a pack that is not loaded, after a late one was interrupted, is reported
// and skipped), announces the unload and goes back to LoadNextSceneAssetsState for the scene after
// the new current one.
#pragma once

#include <memory>

#include "content/catalogue/SceneRepresentation.h"
#include "content/catalogue/SceneTracker.h"
#include "core/flow/EpisodeStates/EpisodeFlow.h"
#include "core/flow/State.h"
#include "platform/base/Liveness.h"
#include "platform/scene/Ref.h"

namespace Velmora {

class UnloadPreviousSceneState : public State {
public:
    explicit UnloadPreviousSceneState(std::shared_ptr<SceneTracker> tracker);

    std::shared_ptr<SceneTracker> sceneTracker;

    void OnStateEnter() override;
    void OnStateUpdate(float) override {}
    void OnStateExit() override;

private:
    void OnSceneUnloaded();
    void Continue();

    Engine::Liveness stay_;
    Engine::Ref<SceneManagment::SceneRepresentation> previous_;
};

}  // namespace Velmora
