/*
 * Resolves the published name when the manager raises OnFillAttachments, then copies the found
 * transform's pose in LateUpdate without further lookups.
 */
#include "camera/GlobalAttachment.h"

#include "camera/GlobalAttachmentsManager.h"
#include "platform/reflect/Registry.h"

namespace Velmora {

// Runs on every fill, so a lookup that finds nothing replaces an earlier result with null and
// following stops.
void GlobalAttachment::AttemptToAttach() { attachedTo = GlobalAttachmentsManager::GetAttachment(objectToAttach); }

void GlobalAttachment::Start() {
    onFillAttachments_ =
        Engine::Subscription(GlobalAttachmentsManager::OnFillAttachments, this, &GlobalAttachment::AttemptToAttach);
}

void GlobalAttachment::LateUpdate() {
    if (Engine::Transform* t = attachedTo.Get()) GetTransform()->SetPositionAndRotation(t->Position(), t->Rotation());
}

// The event is static and outlives this component, so the subscription must end here.
void GlobalAttachment::OnDestroy() { onFillAttachments_.Reset(); }

}  // namespace Velmora

VELMORA_COMPONENT(Velmora::GlobalAttachment);
VELMORA_METHOD(Velmora::GlobalAttachment, AttemptToAttach);
