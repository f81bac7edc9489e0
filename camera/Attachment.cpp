/*
 * Ties an object to a target, once by reparenting or each frame by copying the pose; a completed
 * reparent disables the component, which ends the copying.
 */
#include "camera/Attachment.h"

#include "platform/reflect/Registry.h"

namespace Velmora {

void Attachment::Awake() {
    if (!doNotAttach) Attach();
}

void Attachment::Attach() {
    Engine::Transform* target = attachedTo.Get();
    if (!IsEnabled() || !target) return;
    Engine::Transform* t = GetTransform();
    t->SetParent(target, true);
    // The component stays enabled here, so LateUpdate goes on copying the pose instead.
    if (t->Parent() != target) return;  // refused (the target sits below this object)
    t->SetLocalPosition(Engine::Vector3::Zero());
    t->SetLocalRotation(Engine::Quaternion::Identity());
    t->SetLocalScale(Engine::Vector3::One());
    SetEnabled(false);
}

void Attachment::LateUpdate() {
    Engine::Transform* target = attachedTo.Get();
    if (!target) return;
    Engine::Transform* t = GetTransform();
    t->SetPosition(target->Position());
    if (!freezeRotation) t->SetRotation(target->Rotation());
    // Matches the target's world scale only if this object's own parents are unscaled.
    if (useScale) t->SetLocalScale(target->LossyScale());
}

}  // namespace Velmora

VELMORA_COMPONENT(Velmora::Attachment);
VELMORA_METHOD(Velmora::Attachment, Attach);
VELMORA_METHOD(Velmora::Attachment, SetAttachment);
