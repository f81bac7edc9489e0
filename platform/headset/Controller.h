// Controller: the headset runtime's own view of input sources, as a flag set. Two hand controllers
// and two bare hands tracked by the headset; the runtime reports which of them are active (giving
// input now) and which are connected. ControllerButton names the runtime's controls, read per
// controller through HeadsetRuntime::GetButton / GetButtonDown / GetButtonUp after each input
// refresh. A tracked hand presses its index trigger by pinching with the index finger and its
// start button with the menu gesture (left hand only); it has no other buttons.
#pragma once

#include <cstdint>
#include <string>

#include "platform/headset/TrackedNode.h"

namespace Engine {

enum class Controller : uint32_t {
    None = 0,
    LeftController = 1u << 0,
    RightController = 1u << 1,
    BothControllers = LeftController | RightController,
    LeftHand = 1u << 2,
    RightHand = 1u << 3,
    BothHands = LeftHand | RightHand,
    All = BothControllers | BothHands,
};

constexpr Controller operator|(Controller a, Controller b) noexcept {
    return static_cast<Controller>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr Controller operator&(Controller a, Controller b) noexcept {
    return static_cast<Controller>(static_cast<uint32_t>(a) & static_cast<uint32_t>(b));
}
constexpr Controller operator~(Controller a) noexcept {
    return static_cast<Controller>(~static_cast<uint32_t>(a) & static_cast<uint32_t>(Controller::All));
}
constexpr Controller& operator|=(Controller& a, Controller b) noexcept { return a = a | b; }
constexpr Controller& operator&=(Controller& a, Controller b) noexcept { return a = a & b; }
// True when the two sets share a member.
constexpr bool Any(Controller set, Controller members) noexcept { return (set & members) != Controller::None; }

// The hand controller or the tracked hand of one side.
constexpr Controller ControllerOf(Handedness hand) noexcept {
    return hand == Handedness::Left ? Controller::LeftController : Controller::RightController;
}
constexpr Controller TrackedHandOf(Handedness hand) noexcept {
    return hand == Handedness::Left ? Controller::LeftHand : Controller::RightHand;
}
constexpr Controller SideOf(Handedness hand) noexcept { return ControllerOf(hand) | TrackedHandOf(hand); }

// Members joined by '+' ("LeftController+RightHand"), "None" for the empty set.
std::string ToString(Controller set);

enum class ControllerButton : int32_t {
    IndexTrigger = 0,  // a controller's trigger pressed past INDEX_TRIGGER_PRESS; a hand's index pinch
    GripTrigger,
    PrimaryButton,
    SecondaryButton,
    Start,  // the menu button (left controller) or the menu gesture (left hand)
    ThumbstickClick,
    ThumbstickTouch,
};
inline constexpr int CONTROLLER_BUTTON_COUNT = 7;

const char* ToString(ControllerButton button);

}  // namespace Engine
