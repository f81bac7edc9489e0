// Mouse: the mouse of the current run (InputDevices::Current()), for the system to read: its
// buttons (held, pressed this frame, released this frame) and its movement as the axes
// "Mouse X" and "Mouse Y" (this frame's movement in axis units; right and up are positive).
// GetAxis of any other name reads 0 and warns once per name.
#pragma once

#include <string_view>

#include "platform/devices/InputDevices.h"
#include "platform/devices/MouseButton.h"
#include "platform/math/Vector2.h"

namespace Engine {

class Mouse {
public:
    Mouse() = delete;

    static bool GetButton(MouseButton button) { return InputDevices::Current().GetMouseButton(button); }
    static bool GetButtonDown(MouseButton button) { return InputDevices::Current().GetMouseButtonDown(button); }
    static bool GetButtonUp(MouseButton button) { return InputDevices::Current().GetMouseButtonUp(button); }
    static float GetAxis(std::string_view name) { return InputDevices::Current().GetAxis(name); }
    static Vector2 Movement() { return InputDevices::Current().MouseMovement(); }
};

}  // namespace Engine
