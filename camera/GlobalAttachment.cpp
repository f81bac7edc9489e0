#include "camera/GlobalAttachment.h"

#include "camera/GlobalAttachmentsManager.h"
#include "platform/reflect/Registry.h"

namespace Velmora {

void GlobalAttachment::AttemptToAttach() { attachedTo = GlobalAttachmentsManager::GetAttachment(objectToAttach); }

void GlobalAttachment::Start() {
    GlobalAttachmentsManager::OnFillAttachments.Subscribe(this, &GlobalAttachment::AttemptToAttach);
    subscribed_ = true;
}

void GlobalAttachment::LateUpdate() {
    if (Engine::Transform* t = attachedTo.Get()) GetTransform()->SetPositionAndRotation(t->Position(), t->Rotation());
}

void GlobalAttachment::OnDestroy() {
    if (subscribed_) GlobalAttachmentsManager::OnFillAttachments.Unsubscribe(this, &GlobalAttachment::AttemptToAttach);
    subscribed_ = false;
}

}  // namespace Velmora

VELMORA_COMPONENT(Velmora::GlobalAttachment);
VELMORA_METHOD(Velmora::GlobalAttachment, AttemptToAttach);
