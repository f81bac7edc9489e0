// Scalar helpers used all over the engine and the system. Angles are in degrees. Promises:
//  - Lerp / SmoothStep / LerpAngle clamp their factor to 0..1; LerpUnclamped does not;
//  - InverseLerp(a, b, v) is clamped to 0..1 and is 0 when a == b;
//  - Repeat(t, length) wraps into 0..length for negative t too (0 for a length that is not > 0);
//    PingPong bounces between 0 and length;
//  - Approximately compares with a relative tolerance of 1e-6 and an absolute floor of 8 x EPSILON,
//    where EPSILON is the smallest positive float (so near zero it means "practically equal");
//  - Sign(0) is +1;
//  - PerlinNoise(x, y) is 2D gradient noise: deterministic, continuous, in 0..1, 0.5 at integer
//    lattice points and on average.
#pragma once

#include <cmath>
#include <limits>

namespace Engine::Mathf {

inline constexpr float PI = 3.14159265358979323846f;
inline constexpr float DEG2RAD = PI / 180.0f;
inline constexpr float RAD2DEG = 180.0f / PI;
inline constexpr float EPSILON = std::numeric_limits<float>::denorm_min();

constexpr float Min(float a, float b) noexcept { return a < b ? a : b; }
constexpr float Max(float a, float b) noexcept { return a > b ? a : b; }
constexpr int Min(int a, int b) noexcept { return a < b ? a : b; }
constexpr int Max(int a, int b) noexcept { return a > b ? a : b; }

constexpr float Clamp(float value, float min, float max) noexcept {
    return value < min ? min : (value > max ? max : value);
}
constexpr int Clamp(int value, int min, int max) noexcept { return value < min ? min : (value > max ? max : value); }
constexpr float Clamp01(float value) noexcept { return Clamp(value, 0.0f, 1.0f); }

constexpr float LerpUnclamped(float a, float b, float t) noexcept { return a + (b - a) * t; }
constexpr float Lerp(float a, float b, float t) noexcept { return LerpUnclamped(a, b, Clamp01(t)); }

constexpr float InverseLerp(float a, float b, float value) noexcept {
    return a != b ? Clamp01((value - a) / (b - a)) : 0.0f;
}

constexpr float Sign(float f) noexcept { return f >= 0.0f ? 1.0f : -1.0f; }

inline bool Approximately(float a, float b) noexcept {
    return std::fabs(b - a) < Max(1e-6f * Max(std::fabs(a), std::fabs(b)), EPSILON * 8.0f);
}

inline float Repeat(float t, float length) noexcept {
    if (!(length > 0.0f)) return 0.0f;
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

inline float PingPong(float t, float length) noexcept {
    const float r = Repeat(t, length * 2.0f);
    return length - std::fabs(r - length);
}

inline float MoveTowards(float current, float target, float maxDelta) noexcept {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}

// Hermite ease between from and to; t is clamped.
constexpr float SmoothStep(float from, float to, float t) noexcept {
    t = Clamp01(t);
    t = t * t * (3.0f - 2.0f * t);
    return LerpUnclamped(from, to, t);
}

// Shortest signed difference from current to target, in (-180, 180].
inline float DeltaAngle(float current, float target) noexcept {
    float delta = Repeat(target - current, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}

// Interpolates along the shorter way round; t is clamped.
inline float LerpAngle(float a, float b, float t) noexcept { return a + DeltaAngle(a, b) * Clamp01(t); }

float PerlinNoise(float x, float y) noexcept;

}  // namespace Engine::Mathf
