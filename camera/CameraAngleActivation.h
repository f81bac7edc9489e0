// CameraAngleActivation: shows objectToToggle only while the viewer stands in front of this object.
// Every frame: with d the unit direction from this object to the viewer's camera, the object is
// active exactly when dot(forward, d) > activationAngle — a cosine, so 0 means anywhere in the front
// half-space and 0.5 within 60 degrees of the forward axis.
#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"

namespace Velmora {

class CameraAngleActivation final : public Engine::Component {
public:
    Engine::Ref<Engine::GameObject> objectToToggle;
    float activationAngle = 0.0f;

    void Update() override;

    template <class V>
    void Visit(V& v) {
        v("objectToToggle", objectToToggle);
        v("activationAngle", activationAngle);
    }
};

}  // namespace Velmora
