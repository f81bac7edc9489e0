// JumpToMenuState: the second half of the return to the main menu. Entering it ends the pause that
// opened the pause menu, wakes the sound engine, resumes and stops the master timeline, forgets the
// loaded scenes and the scenes' time ranges, resets the scene tracker, shuts the pause menu down and
// requests the menu state, which leaves the play-chapter machine. It notes "Jumps"
// "ReturnedToMenu".
#pragma once

#include <memory>

#include "content/catalogue/SceneTracker.h"
#include "core/flow/State.h"

namespace Velmora {

class JumpToMenuState : public State {
public:
    explicit JumpToMenuState(std::shared_ptr<SceneTracker> tracker);

    std::shared_ptr<SceneTracker> sceneTracker;

    void OnStateEnter() override;
    void OnStateUpdate(float) override {}
    void OnStateExit() override;
};

}  // namespace Velmora
