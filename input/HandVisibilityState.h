// HandVisibilityState: the states of a hand's visibility machine (HandVisibilityController).
#pragma once

#include <cstdint>

namespace Velmora {

enum class HandVisibilityState : int32_t {
    NotVisible = 0,
    FadeIn = 1,
    FadeOut = 2,
    FadeInOut = 3,
    Visible = 4,
};

const char* ToString(HandVisibilityState state);

}  // namespace Velmora
