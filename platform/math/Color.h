// Float RGBA colour. Channels are not clamped (bright colours go above 1). Promises:
//  - Color(r, g, b) is opaque; a default-constructed colour is (0, 0, 0, 0);
//  - arithmetic is per channel, alpha included; Color * Color multiplies channel by channel;
//  - Lerp clamps its factor to 0..1, LerpUnclamped does not;
//  - RGBToHSV / HSVToRGB use h, s, v in 0..1 (h wraps; v may exceed 1 for bright colours, and
//    survives the round trip); HSVToRGB gives alpha 1;
//  - a == b when the squared distance over all four channels is below 1e-10.
#pragma once

#include "platform/math/Mathf.h"

namespace Engine {

struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    constexpr Color() noexcept = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) noexcept : r(r_), g(g_), b(b_), a(a_) {}

    static constexpr Color White() noexcept { return {1.0f, 1.0f, 1.0f, 1.0f}; }
    static constexpr Color Black() noexcept { return {0.0f, 0.0f, 0.0f, 1.0f}; }
    static constexpr Color Red() noexcept { return {1.0f, 0.0f, 0.0f, 1.0f}; }
    static constexpr Color Green() noexcept { return {0.0f, 1.0f, 0.0f, 1.0f}; }
    static constexpr Color Blue() noexcept { return {0.0f, 0.0f, 1.0f, 1.0f}; }
    static constexpr Color Yellow() noexcept { return {1.0f, 1.0f, 0.0f, 1.0f}; }
    static constexpr Color Cyan() noexcept { return {0.0f, 1.0f, 1.0f, 1.0f}; }
    static constexpr Color Magenta() noexcept { return {1.0f, 0.0f, 1.0f, 1.0f}; }
    static constexpr Color Gray() noexcept { return {0.5f, 0.5f, 0.5f, 1.0f}; }
    static constexpr Color Clear() noexcept { return {0.0f, 0.0f, 0.0f, 0.0f}; }

    // Perceived brightness (Rec. 601 weights), alpha ignored.
    constexpr float Grayscale() const noexcept { return 0.299f * r + 0.587f * g + 0.114f * b; }
    constexpr float MaxColorComponent() const noexcept { return Mathf::Max(Mathf::Max(r, g), b); }

    constexpr Color& operator+=(const Color& o) noexcept {
        r += o.r;
        g += o.g;
        b += o.b;
        a += o.a;
        return *this;
    }
    constexpr Color& operator-=(const Color& o) noexcept {
        r -= o.r;
        g -= o.g;
        b -= o.b;
        a -= o.a;
        return *this;
    }
    constexpr Color& operator*=(float s) noexcept {
        r *= s;
        g *= s;
        b *= s;
        a *= s;
        return *this;
    }
    constexpr Color& operator*=(const Color& o) noexcept {
        r *= o.r;
        g *= o.g;
        b *= o.b;
        a *= o.a;
        return *this;
    }
    constexpr Color& operator/=(float s) noexcept {
        r /= s;
        g /= s;
        b /= s;
        a /= s;
        return *this;
    }

    friend constexpr Color operator+(const Color& x, const Color& y) noexcept {
        return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a};
    }
    friend constexpr Color operator-(const Color& x, const Color& y) noexcept {
        return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a};
    }
    friend constexpr Color operator*(const Color& x, const Color& y) noexcept {
        return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a};
    }
    friend constexpr Color operator*(const Color& x, float s) noexcept { return {x.r * s, x.g * s, x.b * s, x.a * s}; }
    friend constexpr Color operator*(float s, const Color& x) noexcept { return {x.r * s, x.g * s, x.b * s, x.a * s}; }
    friend constexpr Color operator/(const Color& x, float s) noexcept { return {x.r / s, x.g / s, x.b / s, x.a / s}; }
    friend constexpr bool operator==(const Color& x, const Color& y) noexcept {
        const Color d = x - y;
        return d.r * d.r + d.g * d.g + d.b * d.b + d.a * d.a < 1e-10f;
    }

    static constexpr Color LerpUnclamped(const Color& x, const Color& y, float t) noexcept {
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }
    static constexpr Color Lerp(const Color& x, const Color& y, float t) noexcept {
        return LerpUnclamped(x, y, Mathf::Clamp01(t));
    }

    static void RGBToHSV(const Color& color, float& h, float& s, float& v) noexcept;
    static Color HSVToRGB(float h, float s, float v) noexcept;
};

}  // namespace Engine
