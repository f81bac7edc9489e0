// InputDevices: the keyboard and the mouse of a run, simulated. One belongs to a run and is reached
// through Current(); an InputDevicesScope makes a fresh one current for its lifetime (tests, and
// each `velmora play`), else a process-wide default serves. Headless runs drive it from the viewer
// script (ViewerScriptDriver, at the frame's input stage); the system reads it through Keyboard and
// Mouse.
//
// What it promises:
//  - A key or mouse button is held from the SetKey / SetMouseButton that presses it until the one
//    that releases it. Setting the state it already has changes nothing.
//  - Down and Up answer for the frame in which the press or release was made, for all of that
//    frame: frames are the current world's frame count (0 without a world), so a change made at the
//    input stage, before any update, is seen by every component of that frame and by none of the
//    next. A press and a release in one frame report both Down and Up (and the key is not held).
//  - Mouse movement is counted per frame, in axis units: the axes "Mouse X" (right is positive) and
//    "Mouse Y" (up is positive) read the sum of this frame's AddMouseMovement calls, and 0 in a
//    frame without any.
//  - GetAxis of any other name reads 0 and warns once per name (a misspelt axis would otherwise
//    silently do nothing).
// Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "platform/base/CurrentInstanceScope.h"
#include "platform/devices/KeyCode.h"
#include "platform/devices/MouseButton.h"
#include "platform/math/Vector2.h"

namespace Engine {

class InputDevices {
public:
    static constexpr const char* MOUSE_X = "Mouse X";
    static constexpr const char* MOUSE_Y = "Mouse Y";

    InputDevices() = default;
    InputDevices(const InputDevices&) = delete;
    InputDevices& operator=(const InputDevices&) = delete;

    // The devices of this run: the innermost live InputDevicesScope's, else a process-wide one.
    static InputDevices& Current();

    // ---- the devices themselves (the viewer script driver presses and moves them)
    void SetKey(KeyCode key, bool held);
    void SetMouseButton(MouseButton button, bool held);
    // Adds to this frame's mouse movement, in axis units (x right, y up).
    void AddMouseMovement(const Vector2& delta);

    // ---- this frame
    bool GetKey(KeyCode key) const;
    bool GetKeyDown(KeyCode key) const;
    bool GetKeyUp(KeyCode key) const;
    bool GetMouseButton(MouseButton button) const;
    bool GetMouseButtonDown(MouseButton button) const;
    bool GetMouseButtonUp(MouseButton button) const;
    // This frame's mouse movement in axis units.
    Vector2 MouseMovement() const;
    // "Mouse X" or "Mouse Y"; 0 (and one warning per name) for any other name.
    float GetAxis(std::string_view name);

    // The frame that changes are stamped with and queries answer for.
    static int64_t Frame();

private:
    // One key or button: held, and the frames of its last press and release.
    struct Control {
        bool held = false;
        int64_t downFrame = -1;
        int64_t upFrame = -1;
    };
    static void Set(Control& c, bool held);

    std::array<Control, KEY_CODE_COUNT> keys_{};
    std::array<Control, MOUSE_BUTTON_COUNT> buttons_{};
    Vector2 movement_;
    int64_t movementFrame_ = -1;
    std::set<std::string, std::less<>> warnedAxes_;
};

// Makes fresh devices current for its lifetime; the previous ones are current again afterwards.
class InputDevicesScope : public CurrentInstanceScope<InputDevices> {
public:
    InputDevices& Devices() const { return Instance(); }
};

}  // namespace Engine
