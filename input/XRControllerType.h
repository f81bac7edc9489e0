// XRControllerType: which controller models MyXRController spawns, and the names of the model
// templates in the built-in resources (one per hand; the wand controllers share one model).
#pragma once

#include <cstdint>
#include <string>

namespace Velmora::XRInput {

enum class XRControllerType : int32_t {
    None = 0,
    TouchRift = 1,   // touch controllers of the first PC headset
    TouchRiftS = 2,  // touch controllers of its second generation
    Hands = 3,       // tracked-hand models
    Vive = 4,        // wand controllers of another PC headset
};

const char* ToString(XRControllerType type);

// The resource name of the model template of one hand (0 left, 1 right), e.g.
// "Controllers/TouchRiftS_Left"; empty for None and for values that name no type.
std::string ControllerModelTemplate(XRControllerType type, int hand);

}  // namespace Velmora::XRInput
