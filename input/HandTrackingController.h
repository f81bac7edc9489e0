// HandTrackingController: decides every frame what a hand is (ControllerType) and whether it is
// tracked, from the headset runtime, and raises events when either changes. Kind: any set of hand
// controllers active → Controller for both hands; any set of tracked bare hands active → Hand when
// this hand's hand tracking is connected, else None; anything else → None. Tracked: a controller
// when the connected set is exactly both controllers or exactly this hand's; a bare hand when the
// runtime hand reports itself tracked with high confidence. The tracking events come before the
// kind-change event of the same frame; every change of kind raises OnTypeChange once (and logs it).
#pragma once

#include "input/ControllerType.h"
#include "input/Hand.h"
#include "platform/base/Event.h"
#include "platform/scene/Ref.h"

namespace Engine {
class TrackedHand;
}

namespace Velmora {

class HandTrackingController {
public:
    Engine::Event<ControllerType> OnTypeChange;
    Engine::Event<> onTrackGain;
    Engine::Event<> onTrackLost;

    void Initialize(Hand handType, Engine::TrackedHand* runtimeHand);
    // SetCurrentType, SetTrackingStatus, CheckControllerTypeChange.
    void Update();

    void SetCurrentType();
    void SetTrackingStatus();
    void CheckControllerTypeChange();

    Hand HandType() const { return handType_; }
    bool IsTracked() const { return isTracked_; }
    bool WasTracked() const { return wasTracked_; }
    ControllerType CurrentType() const { return currentType_; }
    ControllerType LastType() const { return lastType_; }
    bool IsHand() const { return currentType_ == ControllerType::Hand; }

private:
    Hand handType_ = Hand::Left;
    Engine::Ref<Engine::TrackedHand> runtimeHand_;
    bool isTracked_ = false;
    bool wasTracked_ = false;
    ControllerType currentType_ = ControllerType::None;
    ControllerType lastType_ = ControllerType::None;
};

}  // namespace Velmora
