// UnloadEverythingState: the first half of the return to the main menu, asked for by
// ApplicationEvents::GoToMenu from whichever play-chapter state is current; it listens from its
// creation for the rest of the run. Entering it shows the loading overlay, sets the time scale to 1
// and stops every sound, then interrupts every asset load, unloads every story scene and every pack
// but the global ones, forgets the menu's starting-scene choice and the start offset, and hands over
// to JumpToMenuState. Leaving it midway ends its pending work.
#pragma once

#include "core/flow/State.h"
#include "platform/base/Liveness.h"
#include "platform/base/Subscription.h"

namespace Velmora {

class UnloadEverythingState : public State {
public:
    UnloadEverythingState();

    // Handler of ApplicationEvents::GoToMenu: asks for this state.
    void GoToMenu();

    void OnStateEnter() override;
    void OnStateUpdate(float) override {}
    void OnStateExit() override;

private:
    void OnLoadsInterrupted();
    void OnScenesUnloaded();
    void OnAssetsUnloaded();

    Engine::Subscription goToMenu_;
    Engine::Liveness stay_;
};

}  // namespace Velmora
