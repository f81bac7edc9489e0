// RGBA colour in bytes (vertex colours, particle colours). Promises:
//  - from a Color each channel is clamped to 0..1, multiplied by 255 and truncated
//    (0.999 -> 254, 1.5 -> 255, -0.1 -> 0, NaN -> 0); to a Color each channel is divided by 255;
//  - Lerp clamps its factor and truncates each channel; LerpUnclamped clamps the result to 0..255;
//  - == is exact.
#pragma once

#include <cstdint>

#include "platform/math/Color.h"
#include "platform/math/Mathf.h"

namespace Engine {

struct Color32 {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 0;

    constexpr Color32() noexcept = default;
    constexpr Color32(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_) noexcept : r(r_), g(g_), b(b_), a(a_) {}
    explicit constexpr Color32(const Color& c) noexcept
        : r(ToByte(c.r)), g(ToByte(c.g)), b(ToByte(c.b)), a(ToByte(c.a)) {}

    static constexpr Color32 FromColor(const Color& c) noexcept { return Color32(c); }
    constexpr Color ToColor() const noexcept { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }

    static constexpr Color32 LerpUnclamped(const Color32& x, const Color32& y, float t) noexcept {
        return {Mix(x.r, y.r, t), Mix(x.g, y.g, t), Mix(x.b, y.b, t), Mix(x.a, y.a, t)};
    }
    static constexpr Color32 Lerp(const Color32& x, const Color32& y, float t) noexcept {
        return LerpUnclamped(x, y, Mathf::Clamp01(t));
    }

    friend constexpr bool operator==(const Color32&, const Color32&) noexcept = default;

private:
    // The comparison is written so that NaN falls to 0.
    static constexpr uint8_t ToByte(float channel) noexcept {
        if (!(channel > 0.0f)) return 0;
        return static_cast<uint8_t>(Mathf::Min(channel, 1.0f) * 255.0f);
    }
    static constexpr uint8_t Mix(uint8_t x, uint8_t y, float t) noexcept {
        const float v = static_cast<float>(x) + (static_cast<float>(y) - static_cast<float>(x)) * t;
        if (!(v > 0.0f)) return 0;
        return static_cast<uint8_t>(Mathf::Min(v, 255.0f));
    }
};

}  // namespace Engine
