// ShutdownCurrentSceneState: waits for the current scene's finish signal with the next scene
// loaded. Then the next scene takes over (InitializeSceneState); after the last scene the chapter
// ends (OnChapterFinish) and the state stays. When the next scene came in after the current
// scene's end has already passed, the switch happens at once ("Scene loaded after the signal").
//
// On the last scene a finish signal that has already passed will not come either (a jump or a
// start offset beyond its end): the chapter then ends at once instead of never.
#pragma once

#include <memory>

#include "content/catalogue/SceneTracker.h"
#include "core/flow/State.h"
#include "platform/base/Subscription.h"

namespace Velmora {

class ShutdownCurrentSceneState : public State {
public:
    explicit ShutdownCurrentSceneState(std::shared_ptr<SceneTracker> tracker);

    bool sceneLoadedAfterSignal = false;
    std::shared_ptr<SceneTracker> sceneTracker;

    void OnStateEnter() override;
    void OnStateUpdate(float) override {}
    void OnStateExit() override;

    // Handler of ApplicationEvents::OnSceneFinish.
    void OnSceneFinish();

private:
    Engine::Subscription sceneFinish_;
};

}  // namespace Velmora
