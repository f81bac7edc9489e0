// PauseReason: why the experience was paused. A resume is honoured only for the reason that paused.
#pragma once

#include <cstdint>

namespace Velmora {

enum class PauseReason : int32_t {
    AppFocus = 0,   // the headset lost focus or was taken off
    UserInput = 1,  // the viewer's pause control
    DevInput = 2,   // a developer control; game time keeps running
};

inline const char* ToString(PauseReason reason) {
    switch (reason) {
        case PauseReason::AppFocus:
            return "AppFocus";
        case PauseReason::UserInput:
            return "UserInput";
        case PauseReason::DevInput:
            return "DevInput";
    }
    return "Unknown";
}

}  // namespace Velmora
