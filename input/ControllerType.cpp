/*
 * Turns the kind of a hand into its name and registers the enum for reflection; a value outside
 * the enum also reads "None".
 */
#include "input/ControllerType.h"

#include "platform/reflect/Registry.h"

namespace Velmora {

const char* ToString(ControllerType type) {
    switch (type) {
        case ControllerType::Controller:
            return "Controller";
        case ControllerType::Hand:
            return "Hand";
        case ControllerType::None:
            break;
    }
    return "None";
}

}  // namespace Velmora

VELMORA_ENUM(Velmora::ControllerType, (None, Controller, Hand));
