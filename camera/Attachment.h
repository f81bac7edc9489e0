// Attachment: puts its object on another transform. At creation (unless doNotAttach) Attach()
// parents the object to attachedTo with an identity local pose and disables this component, since
// the parent now carries it. While the component stays enabled (doNotAttach, or no target yet), it
// copies the target's world position, rotation (unless freezeRotation) and, with useScale, its world
// scale every frame after all updates, without becoming its child.
#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"

namespace Velmora {

class Attachment final : public Engine::Component {
public:
    Engine::Ref<Engine::Transform> attachedTo;
    bool doNotAttach = false;
    bool freezeRotation = false;
    bool useScale = false;

    // Only while this component is enabled and attachedTo is set.
    void Attach();
    void SetAttachment(Engine::Transform* target) { attachedTo = target; }

    void Awake() override;
    void LateUpdate() override;

    template <class V>
    void Visit(V& v) {
        v("attachedTo", attachedTo);
        v("doNotAttach", doNotAttach);
        v("freezeRotation", freezeRotation);
        v("useScale", useScale);
    }
};

}  // namespace Velmora
