/*
 * Turns a controller type into its printed name and into the resource name of its hand model, and
 * registers the enumerators for reflection. An integer outside the enumeration, which a cast can
 * produce, passes through either switch to the return after it, so both functions still give a
 * result.
 */
#include "input/XRControllerType.h"

#include "platform/reflect/Registry.h"

namespace Velmora::XRInput {

const char* ToString(XRControllerType type) {
    switch (type) {
        case XRControllerType::None:
            return "None";
        case XRControllerType::TouchRift:
            return "TouchRift";
        case XRControllerType::TouchRiftS:
            return "TouchRiftS";
        case XRControllerType::Hands:
            return "Hands";
        case XRControllerType::Vive:
            return "Vive";
    }
    return "None";
}

std::string ControllerModelTemplate(XRControllerType type, int hand) {
    // Just 0 counts as left; 1, 2 or -1 would give "_Right".
    const char* side = hand == 0 ? "_Left" : "_Right";
    switch (type) {
        case XRControllerType::TouchRift:
            return std::string("Controllers/TouchRift") + side;
        case XRControllerType::TouchRiftS:
            return std::string("Controllers/TouchRiftS") + side;
        case XRControllerType::Hands:
            return std::string("Controllers/Hands") + side;
        case XRControllerType::Vive:
            return "Controllers/Vive";
        case XRControllerType::None:
            break;
    }
    return {};
}

}  // namespace Velmora::XRInput

VELMORA_ENUM(Velmora::XRInput::XRControllerType, (None, TouchRift, TouchRiftS, Hands, Vive));
