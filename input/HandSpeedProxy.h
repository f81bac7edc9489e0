// HandSpeedProxy: sits on a collider of one of the viewer's hands and tells whoever that collider
// touches which hand it belongs to, which way the collider moved over the last frame (through the
// PositionTracker on the same object) and how fast the hand moves (the hand's CurrentFrameSpeed).
// The drums read it when a hand enters them. The hand's HandController is looked up on the first
// frame (and at first use, when something asks before that); the tracker is taken at creation (or
// at first use, when it is added after the proxy). A proxy without a tracker is reported once: it
// cannot tell a direction.
#pragma once

#include "input/Hand.h"
#include "input/PositionTracker.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace Velmora {

class HandController;

class HandSpeedProxy final : public Engine::Component {
public:
    Hand handType = Hand::Left;

    Hand HandType() const { return handType; }
    // The tracker on the same object; null when there is none.
    PositionTracker* Tracker();
    // The hand's CurrentFrameSpeed; 0 while the hand does not exist.
    float GetHandSpeed();

    void Awake() override;
    void Start() override;

    template <class V>
    void Visit(V& v) {
        v("handType", handType);
    }

private:
    HandController* FindHand();

    Engine::Ref<HandController> handController;
    Engine::Ref<PositionTracker> tracker;
    bool reportedNoTracker_ = false;
};

}  // namespace Velmora
