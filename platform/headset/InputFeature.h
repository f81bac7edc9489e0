// The named features a tracked device at a node can report, by the usage they stand for (the
// headset maps its physical controls onto them). A feature the device does not have, or any feature
// of a device that is not valid, reads as released / 0 / zero.
#pragma once

#include <cstdint>

namespace Engine {

// Boolean features.
enum class ButtonFeature : int32_t {
    GripButton = 0,
    PrimaryButton,       // the lower face button
    SecondaryButton,     // the upper face button
    Primary2DAxisClick,  // thumbstick pressed in
    Primary2DAxisTouch,  // thumb resting on the thumbstick
    MenuButton,          // the menu (start) button; the left controller and the left hand have one
};
inline constexpr int BUTTON_FEATURE_COUNT = 6;

// Analog features, 0..1.
enum class FloatFeature : int32_t {
    Trigger = 0,
    Grip,
};
inline constexpr int FLOAT_FEATURE_COUNT = 2;

// Two-axis features, each component -1..1.
enum class AxisFeature : int32_t {
    Primary2DAxis = 0,  // thumbstick position
};
inline constexpr int AXIS_FEATURE_COUNT = 1;

const char* ToString(ButtonFeature feature);
const char* ToString(FloatFeature feature);
const char* ToString(AxisFeature feature);

}  // namespace Engine
