// Keyboard: the keyboard of the current run (InputDevices::Current()), for the system to read.
// Held is true from the frame a key is pressed until the frame it is released; Down and Up are
// true in exactly the frame of the press and of the release.
#pragma once

#include "platform/devices/InputDevices.h"
#include "platform/devices/KeyCode.h"

namespace Engine {

class Keyboard {
public:
    Keyboard() = delete;

    static bool GetKey(KeyCode key) { return InputDevices::Current().GetKey(key); }
    static bool GetKeyDown(KeyCode key) { return InputDevices::Current().GetKeyDown(key); }
    static bool GetKeyUp(KeyCode key) { return InputDevices::Current().GetKeyUp(key); }
};

}  // namespace Engine
