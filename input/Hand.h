// Hand: which of the viewer's hands (the headset's numbering: 0 left, 1 right).
#pragma once

#include <cstdint>

#include "platform/headset/TrackedNode.h"

namespace Velmora {

enum class Hand : int32_t {
    Left = 0,
    Right = 1,
};

const char* ToString(Hand hand);
constexpr Engine::Handedness ToHandedness(Hand hand) noexcept { return static_cast<Engine::Handedness>(hand); }

}  // namespace Velmora
