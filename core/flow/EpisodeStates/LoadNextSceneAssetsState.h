// LoadNextSceneAssetsState: streams the next scene's pack in while the current scene plays, one
// asset every 0.3 s, then hands over to LoadNextSceneState. On the last scene there is nothing to
// stream and it goes straight to ShutdownCurrentSceneState. When the master timeline's
// load-next-scene signal comes before the pack is in, the pack load is interrupted (its assets are
// given back) and the next scene is loaded without it.
//
// Entered after its load-next-scene signal has already passed (a jump or a start offset close to
// the scene's end), no signal will come to hurry it along and the scene is due now: the pack is
// loaded all at once instead, with a warning, and LoadNextSceneState then loads the scene at once.
#pragma once

#include <memory>

#include "content/catalogue/SceneTracker.h"
#include "core/flow/EpisodeStates/EpisodeFlow.h"
#include "core/flow/State.h"
#include "platform/base/Liveness.h"
#include "platform/base/Subscription.h"

namespace Velmora {

class LoadNextSceneAssetsState : public State {
public:
    explicit LoadNextSceneAssetsState(std::shared_ptr<SceneTracker> tracker);

    std::shared_ptr<SceneTracker> sceneTracker;

    void OnStateEnter() override;
    void OnStateUpdate(float) override {}
    void OnStateExit() override;

    // Handler of ApplicationEvents::LoadNextScene while the pack is loading.
    void OnLoadNextScene();

private:
    void OnAssetsLoaded();

    Engine::Liveness stay_;
    Engine::Subscription loadNextScene_;
};

}  // namespace Velmora
