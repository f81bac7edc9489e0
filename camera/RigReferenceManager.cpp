#include "camera/RigReferenceManager.h"

#include "platform/reflect/Registry.h"
#include "platform/scene/World.h"

namespace Velmora {

void RigReferenceManager::Awake() {
    if (instance && instance != this) {
        // One rig per application: a later copy goes, its scene object stays.
        GetGameObject()->GetWorld()->Destroy(this);
        return;
    }
    instance = this;
}

void RigReferenceManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

}  // namespace Velmora

VELMORA_COMPONENT(Velmora::RigReferenceManager);
