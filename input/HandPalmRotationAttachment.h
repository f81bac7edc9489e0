// HandPalmRotationAttachment: turns its object smoothly with a hand's palm. On its first frame it
// takes the hand of handType; every frame while attached and the hand is initialised its world
// rotation moves towards the hand's HandPalmRotation by slerp with factor frame time × rotationSpeed.
// Losing the hand's tracking detaches it, gaining it attaches it again.
#pragma once

#include "input/Hand.h"
#include "input/HandController.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace Velmora {

class HandPalmRotationAttachment final : public Engine::Component {
public:
    Hand handType = Hand::Left;
    float rotationSpeed = 2.0f;
    Engine::Ref<HandController> hand;  // taken on the first frame
    bool attached = true;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    template <class V>
    void Visit(V& v) {
        v("handType", handType);
        v("rotationSpeed", rotationSpeed);
        v("attached", attached);
    }

private:
    void Attach() { attached = true; }
    void Detach() { attached = false; }
};

}  // namespace Velmora
