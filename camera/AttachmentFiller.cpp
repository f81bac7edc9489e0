#include "camera/AttachmentFiller.h"

#include "camera/GlobalAttachmentsManager.h"
#include "platform/reflect/Registry.h"

namespace Velmora {

void AttachmentFiller::Start() {
    published = true;
    GlobalAttachmentsManager::AddAttachments(sceneAttachments);
}

// A filler disabled before its first frame (a run stopped at once, a scene unloaded as it woke)
// published nothing, so it has nothing to withdraw and nothing to report missing.
void AttachmentFiller::OnDisable() {
    if (!published) return;
    published = false;
    GlobalAttachmentsManager::RemoveAttachments(sceneAttachments);
}

}  // namespace Velmora

VELMORA_COMPONENT(Velmora::AttachmentFiller);
