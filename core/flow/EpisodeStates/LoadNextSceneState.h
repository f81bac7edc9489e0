// LoadNextSceneState: loads the next scene additively next to the current one. With its pack in,
// it waits for the master timeline's load-next-scene signal (2 s before the current scene ends);
// without it (the pack was late and interrupted) it loads at once. When the scene is loaded it is
// announced and the state hands over to ShutdownCurrentSceneState.
//
// A load-next-scene signal that has already passed (entered after a jump or a late start) will not
// come: the scene is loaded at once then too.
#pragma once

#include <memory>

#include "content/catalogue/SceneTracker.h"
#include "core/flow/EpisodeStates/EpisodeFlow.h"
#include "core/flow/State.h"
#include "platform/base/Liveness.h"
#include "platform/base/Subscription.h"
#include "platform/scene/Scene.h"

namespace Velmora {

class LoadNextSceneState : public State {
public:
    explicit LoadNextSceneState(std::shared_ptr<SceneTracker> tracker);

    std::shared_ptr<SceneTracker> sceneTracker;
    bool isAssetPackLoaded = false;

    void OnStateEnter() override;
    void OnStateUpdate(float) override {}
    void OnStateExit() override;

    // Handler of ApplicationEvents::LoadNextScene while waiting with the pack in.
    void OnLoadNextScene();

private:
    void LoadScene();
    void OnSceneLoaded(Engine::Scene* scene);

    Engine::Liveness stay_;
    Engine::Subscription loadNextScene_;
    bool loadStarted_ = false;
};

}  // namespace Velmora
