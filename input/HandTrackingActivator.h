// HandTrackingActivator: shows its object only while a hand is tracked. On its first frame it takes
// the hand of handType and from then on activates its own object when the hand gains tracking and
// deactivates it when the hand loses it (it keeps listening while its object is inactive).
#pragma once

#include "input/Hand.h"
#include "input/HandController.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace Velmora {

class HandTrackingActivator final : public Engine::Component {
public:
    Hand handType = Hand::Left;
    Engine::Ref<HandController> hand;  // taken on the first frame

    void Start() override;
    void OnDestroy() override;

    template <class V>
    void Visit(V& v) {
        v("handType", handType);
    }

private:
    void OnTrackGain();
    void OnTrackLost();
};

}  // namespace Velmora
