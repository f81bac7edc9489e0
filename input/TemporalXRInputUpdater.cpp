/*
 * Runs the shared input refresh in frames where this component holds the claim, and otherwise does
 * nothing.
 */
#include "input/TemporalXRInputUpdater.h"

#include "input/MyXRInput.h"
#include "platform/reflect/Registry.h"

namespace Velmora::XRInput {

void TemporalXRInputUpdater::Update() {
    if (MyXRInput::ClaimUpdate(this)) MyXRInput::Update();
}

}  // namespace Velmora::XRInput

VELMORA_COMPONENT(Velmora::XRInput::TemporalXRInputUpdater);
