// CameraRotator: turns the viewer about the centre eye. RotateCamera(angle, axis) turns cameraParent
// by angle degrees about the world-space axis through the world position of the rig's centre eye
// (RigReferenceManager); nothing without rig references or a centre eye. It sits on the camera
// controller's object, where the camera rotation track finds it.
#pragma once

#include "platform/math/Vector3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"

namespace Velmora {

class CameraRotator final : public Engine::Component {
public:
    Engine::Ref<Engine::Transform> cameraParent;

    void RotateCamera(float angle, const Engine::Vector3& axis);

    template <class V>
    void Visit(V& v) {
        v("cameraParent", cameraParent);
    }
};

}  // namespace Velmora
