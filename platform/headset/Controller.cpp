/*
 * Spells controller sets and single buttons as text. A set is tested against a table of its four
 * single flags, so a combined value such as BothHands comes out as its members.
 */
#include "platform/headset/Controller.h"

#include <array>
#include <utility>

namespace Engine {

std::string ToString(Controller set) {
    static constexpr std::array<std::pair<Controller, const char*>, 4> NAMES{{
        {Controller::LeftController, "LeftController"},
        {Controller::RightController, "RightController"},
        {Controller::LeftHand, "LeftHand"},
        {Controller::RightHand, "RightHand"},
    }};
    std::string out;
    for (const auto& [member, name] : NAMES) {
        // LeftController | RightHand is 1 | 8 = 9, which matches the first and last rows and gives
        // "LeftController+RightHand"; the order is the table's.
        if (!Any(set, member)) continue;
        if (!out.empty()) out += '+';
        out += name;
    }
    // A set holding only bits outside the four flags also reads "None".
    return out.empty() ? "None" : out;
}

const char* ToString(ControllerButton button) {
    switch (button) {
        case ControllerButton::IndexTrigger:
            return "IndexTrigger";
        case ControllerButton::GripTrigger:
            return "GripTrigger";
        case ControllerButton::PrimaryButton:
            return "PrimaryButton";
        case ControllerButton::SecondaryButton:
            return "SecondaryButton";
        case ControllerButton::Start:
            return "Start";
        case ControllerButton::ThumbstickClick:
            return "ThumbstickClick";
        case ControllerButton::ThumbstickTouch:
            return "ThumbstickTouch";
    }
    return "Unknown";
}

}  // namespace Engine
