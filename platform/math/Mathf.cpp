#include "platform/math/Mathf.h"

#include <array>
#include <cstdint>

namespace Engine::Mathf {
namespace {

// A fixed shuffle of 0..255 (from a seeded generator, so runs are reproducible), doubled so that
// lattice hashes never need a wrap.
constexpr std::array<uint8_t, 512> MakePermutation() {
    std::array<uint8_t, 256> p{};
    for (int i = 0; i < 256; ++i) p[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
    uint32_t state = 0x9E3779B9u;
    for (int i = 255; i > 0; --i) {
        state = state * 1664525u + 1013904223u;
        const int j = static_cast<int>((state >> 8) % static_cast<uint32_t>(i + 1));
        const uint8_t t = p[static_cast<size_t>(i)];
        p[static_cast<size_t>(i)] = p[static_cast<size_t>(j)];
        p[static_cast<size_t>(j)] = t;
    }
    std::array<uint8_t, 512> doubled{};
    for (size_t i = 0; i < 512; ++i) doubled[i] = p[i & 255];
    return doubled;
}

constexpr std::array<uint8_t, 512> PERM = MakePermutation();

// Eight gradients: the diagonals and the axes, looked up rather than switched on (the hash is
// random, so a switch would mispredict at almost every corner). With the diagonals at length
// sqrt(2) the raw noise stays within -1..1.
constexpr float GRAD_X[8] = {1.0f, -1.0f, 1.0f, -1.0f, 1.0f, -1.0f, 0.0f, 0.0f};
constexpr float GRAD_Y[8] = {1.0f, 1.0f, -1.0f, -1.0f, 0.0f, 0.0f, 1.0f, -1.0f};

inline float Grad(uint8_t hash, float x, float y) {
    const unsigned g = hash & 7u;
    return GRAD_X[g] * x + GRAD_Y[g] * y;
}

// 6t^5 - 15t^4 + 10t^3: zero first and second derivatives at the cell borders, so the noise is smooth.
inline float Fade(float t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); }

// Cell index wrapped into 0..255 without overflowing int for large coordinates.
inline int Cell(double floored) {
    const double wrapped = floored - 256.0 * std::floor(floored / 256.0);
    return static_cast<int>(wrapped) & 255;
}

// The noise at a point of cell (xi, yi) (wrapped to 0..255), at (xf, yf) inside it.
inline float Noise(int xi, int yi, float xf, float yf) {
    const uint8_t aa = PERM[static_cast<size_t>(PERM[static_cast<size_t>(xi)] + yi)];
    const uint8_t ab = PERM[static_cast<size_t>(PERM[static_cast<size_t>(xi)] + yi + 1)];
    const uint8_t ba = PERM[static_cast<size_t>(PERM[static_cast<size_t>(xi + 1)] + yi)];
    const uint8_t bb = PERM[static_cast<size_t>(PERM[static_cast<size_t>(xi + 1)] + yi + 1)];

    const float u = Fade(xf);
    const float v = Fade(yf);
    const float bottom = LerpUnclamped(Grad(aa, xf, yf), Grad(ba, xf - 1.0f, yf), u);
    const float top = LerpUnclamped(Grad(ab, xf, yf - 1.0f), Grad(bb, xf - 1.0f, yf - 1.0f), u);
    const float n = LerpUnclamped(bottom, top, v);
    return Clamp01(0.5f * (n + 1.0f));
}

// Below this magnitude the floor fits an int and float arithmetic gives the same cell and offset
// as the exact form (x - floor(x) is exact in float).
constexpr float FAST_LIMIT = 1.0e9f;

}  // namespace

float PerlinNoise(float x, float y) noexcept {
    if (std::fabs(x) < FAST_LIMIT && std::fabs(y) < FAST_LIMIT) {  // false for NaN and infinities
        int xi = static_cast<int>(x);
        int yi = static_cast<int>(y);
        xi -= static_cast<float>(xi) > x;  // truncation went up for negatives
        yi -= static_cast<float>(yi) > y;
        return Noise(xi & 255, yi & 255, x - static_cast<float>(xi), y - static_cast<float>(yi));
    }
    if (!std::isfinite(x) || !std::isfinite(y)) return 0.5f;
    const double fx = std::floor(static_cast<double>(x));
    const double fy = std::floor(static_cast<double>(y));
    return Noise(Cell(fx), Cell(fy), static_cast<float>(static_cast<double>(x) - fx),
                 static_cast<float>(static_cast<double>(y) - fy));
}

}  // namespace Engine::Mathf
