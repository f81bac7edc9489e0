// The clocks of one world. A headless run advances a fixed frame time each frame:
// game delta = frame time × time scale (so time scale 0 stops game time), the unscaled delta is the
// frame time, and real time since start-up is simulated from frame times so runs are reproducible.
// Physics runs fixed steps of 0.02 s of game time.
#pragma once

#include <cstdint>

namespace Engine {

class Clock {
public:
    static constexpr double DEFAULT_FRAME_TIME = 1.0 / 72.0;
    static constexpr double FIXED_DELTA_TIME = 0.02;

    // Advances every clock by one frame of frameTime seconds.
    void Advance();

    double frameTime = DEFAULT_FRAME_TIME;

    float DeltaTime() const { return deltaTime_; }
    float UnscaledDeltaTime() const { return unscaledDeltaTime_; }
    double GameTime() const { return gameTime_; }
    double UnscaledTime() const { return unscaledTime_; }
    double RealtimeSinceStartup() const { return realtime_; }
    int64_t FrameCount() const { return frameCount_; }
    float TimeScale() const { return timeScale_; }
    // Negative scales are meaningless for game time; they read as 0.
    void SetTimeScale(float scale) { timeScale_ = scale < 0.f ? 0.f : scale; }

    float FixedDeltaTime() const { return static_cast<float>(FIXED_DELTA_TIME); }
    double FixedTime() const { return fixedTime_; }
    // Fixed steps whose time has come this frame; each call consumes one.
    bool TakeFixedStep();

private:
    float deltaTime_ = 0.f;
    float unscaledDeltaTime_ = 0.f;
    double gameTime_ = 0.0;
    double unscaledTime_ = 0.0;
    double realtime_ = 0.0;
    double fixedTime_ = 0.0;
    int64_t frameCount_ = 0;
    float timeScale_ = 1.f;
};

}  // namespace Engine
