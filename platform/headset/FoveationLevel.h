// FoveationLevel: the fixed foveated rendering levels of the headset runtime, from none to the
// strongest (which also lowers the resolution of the upper edge). ToString spells the names.
#pragma once

#include <cstdint>

namespace Engine {

enum class FoveationLevel : int32_t {
    Off = 0,
    Low = 1,
    Medium = 2,
    High = 3,
    HighTop = 4,
};

// The enumerator's name; "Unknown" for a value that names no level.
const char* ToString(FoveationLevel level);

}  // namespace Engine
