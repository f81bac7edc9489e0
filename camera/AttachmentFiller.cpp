#include "camera/AttachmentFiller.h"

#include "camera/GlobalAttachmentsManager.h"
#include "platform/reflect/Registry.h"

namespace Velmora {

void AttachmentFiller::Start() { GlobalAttachmentsManager::AddAttachments(sceneAttachments); }

void AttachmentFiller::OnDisable() { GlobalAttachmentsManager::RemoveAttachments(sceneAttachments); }

}  // namespace Velmora

VELMORA_COMPONENT(Velmora::AttachmentFiller);
