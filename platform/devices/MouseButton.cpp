/*
 * Turns a mouse button into its name through a switch, and lists the same three names again to
 * register the enum for reflection.
 */
#include "platform/devices/MouseButton.h"

#include "platform/reflect/Registry.h"

namespace Engine {

const char* ToString(MouseButton button) {
    switch (button) {
        case MouseButton::Left:
            return "Left";
        case MouseButton::Right:
            return "Right";
        case MouseButton::Middle:
            return "Middle";
    }
    return "unknown";
}

}  // namespace Engine

VELMORA_ENUM(Engine::MouseButton, (Left, Right, Middle));
