#include "platform/time/Clock.h"

namespace Engine {

void Clock::Advance() {
    ++frameCount_;
    unscaledDeltaTime_ = static_cast<float>(frameTime);
    deltaTime_ = static_cast<float>(frameTime * timeScale_);
    unscaledTime_ += frameTime;
    realtime_ += frameTime;
    gameTime_ += frameTime * timeScale_;
}

bool Clock::TakeFixedStep() {
    // A small tolerance keeps steps from slipping a frame through rounding of the accumulated times.
    if (fixedTime_ + FIXED_DELTA_TIME > gameTime_ + 1e-9) return false;
    fixedTime_ += FIXED_DELTA_TIME;
    return true;
}

}  // namespace Engine
