// InitializeSceneState: the next scene becomes current and runs its initialisation modules (when
// it is recorded as loaded); then the previous scene is unloaded (UnloadPreviousSceneState).
#pragma once

#include <memory>

#include "content/catalogue/SceneTracker.h"
#include "core/flow/State.h"

namespace Velmora {

class InitializeSceneState : public State {
public:
    explicit InitializeSceneState(std::shared_ptr<SceneTracker> tracker);

    std::shared_ptr<SceneTracker> sceneTracker;

    void OnStateEnter() override;
    void OnStateUpdate(float) override {}
    void OnStateExit() override;
};

}  // namespace Velmora
