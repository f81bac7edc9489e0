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

// Eight gradients: the axes and the diagonals. With the diagonals at length sqrt(2) the raw noise
// stays within -1..1.
inline float Grad(uint8_t hash, float x, float y) {
    switch (hash & 7) {
    case 0: return x + y;
    case 1: return -x + y;
    case 2: return x - y;
    case 3: return -x - y;
    case 4: return x;
    case 5: return -x;
    case 6: return y;
    default: return -y;
    }
}

// 6t^5 - 15t^4 + 10t^3: zero first and second derivatives at the cell borders, so the noise is smooth.
inline float Fade(float t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); }

// Cell index wrapped into 0..255 without overflowing int for large coordinates.
inline int Cell(double floored) {
    const double wrapped = floored - 256.0 * std::floor(floored / 256.0);
    return static_cast<int>(wrapped) & 255;
}

} // namespace

float PerlinNoise(float x, float y) noexcept {
    if (!std::isfinite(x) || !std::isfinite(y)) return 0.5f;
    const double fx = std::floor(static_cast<double>(x));
    const double fy = std::floor(static_cast<double>(y));
    const int xi = Cell(fx);
    const int yi = Cell(fy);
    const float xf = static_cast<float>(static_cast<double>(x) - fx);
    const float yf = static_cast<float>(static_cast<double>(y) - fy);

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

} // namespace Engine::Mathf
