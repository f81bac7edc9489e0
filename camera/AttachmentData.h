// AttachmentData: one published transform — the name other scenes ask for and the transform.
#pragma once

#include <string>

#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"

namespace Velmora {

struct AttachmentData {
    std::string sceneObject;
    Engine::Ref<Engine::Transform> objectTransform;

    template <class V>
    void Visit(V& v) {
        v("sceneObject", sceneObject);
        v("objectTransform", objectTransform);
    }
};

}  // namespace Velmora
