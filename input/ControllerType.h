// ControllerType: what a hand is right now: a hand controller, a tracked bare hand, or nothing.
#pragma once

#include <cstdint>

namespace Velmora {

enum class ControllerType : int32_t {
    None = 0,
    Controller = 1,
    Hand = 2,
};

const char* ToString(ControllerType type);

}  // namespace Velmora
