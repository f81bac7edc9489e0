/*
 * Lets one updater at a time refresh the headset input.
 */
#include "input/HeadsetInputUpdater.h"

#include "platform/headset/HeadsetRuntime.h"
#include "platform/reflect/Registry.h"

namespace Velmora::XRInput {

void HeadsetInputUpdater::Update() {
    const HeadsetInputUpdater* holder = active.Get();
    // A holder that is gone or disabled is replaced by whichever updater runs next, so refreshing
    // continues.
    if (!holder || !holder->IsActiveAndEnabled()) {
        active = this;
        holder = this;
    }
    if (holder != this) return;
    Engine::HeadsetRuntime::Current().RefreshInput();
}

}  // namespace Velmora::XRInput

VELMORA_COMPONENT(Velmora::XRInput::HeadsetInputUpdater);
