// FakeHandsAnimations: the demonstrations the fake hands can show before an interactive moment, and
// FadeOut, which sends them away.
#pragma once

#include <cstdint>

namespace Velmora {

enum class FakeHandsAnimations : int32_t {
    None = 0,
    VortexAnimation = 1,
    EyeAnimation = 2,
    FadeOut = 3,
    ConstellationAnimation = 4,
    Flashlight = 5,
};

// The enumerator's name; "Unknown" for any other value.
const char* ToString(FakeHandsAnimations animation);

}  // namespace Velmora
