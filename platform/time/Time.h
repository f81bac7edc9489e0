// Time: static access to the clocks of the current world, for components and routines.
#pragma once

#include <cstdint>

namespace Engine {

class Time {
public:
    static float DeltaTime();
    static float UnscaledDeltaTime();
    static double GameTime();
    static double UnscaledTime();
    static double RealtimeSinceStartup();
    static int64_t FrameCount();
    static float TimeScale();
    static void SetTimeScale(float scale);
    static float FixedDeltaTime();
    // The game time of the last fixed step taken.
    static double FixedTime();
};

}  // namespace Engine
