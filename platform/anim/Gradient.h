#pragma once
// Colour gradients over 0..1: colour keys and alpha keys, evaluated separately. Promises:
//  - at most MAX_KEYS colour keys and MAX_KEYS alpha keys. SetKeys keeps the first MAX_KEYS of
//    each list in the order given, drops the rest and reports it by returning false; it then
//    sorts the kept keys by time (stable) and clamps their times into 0..1;
//  - a colour key's own alpha is not used (alpha comes from the alpha keys); it is stored as 1;
//  - Evaluate(t) clamps t into 0..1. Blend interpolates linearly between the neighbouring keys
//    and holds the first / last key's value outside them; Fixed takes the first key whose time
//    is >= t (after the last key, the last key);
//  - no colour keys give white, no alpha keys give alpha 1;
//  - a default gradient has white at 0 and 1 and alpha 1 at 0 and 1.
// Their content format is read and written in platform/reflect/AnimJson.h.

#include <cstddef>
#include <optional>
#include <vector>

#include "platform/math/Color.h"

namespace Engine {

struct GradientColorKey {
    Color color = Color(1.0f, 1.0f, 1.0f, 1.0f);
    float time = 0.0f;
};

struct GradientAlphaKey {
    float alpha = 1.0f;
    float time = 0.0f;
};

enum class GradientMode { Blend, Fixed };

// Exact comparisons, channel by channel.
bool operator==(const GradientColorKey& a, const GradientColorKey& b) noexcept;
bool operator==(const GradientAlphaKey& a, const GradientAlphaKey& b) noexcept;

class Gradient {
public:
    static constexpr std::size_t MAX_KEYS = 8;

    Gradient();
    Gradient(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys,
             GradientMode mode = GradientMode::Blend);

    // False when either list was longer than MAX_KEYS and had to be cut (see the top).
    bool SetKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys);

    Color Evaluate(float time) const noexcept;

    const std::vector<GradientColorKey>& colorKeys() const noexcept { return colorKeys_; }
    const std::vector<GradientAlphaKey>& alphaKeys() const noexcept { return alphaKeys_; }
    GradientMode mode() const noexcept { return mode_; }
    void SetMode(GradientMode mode) noexcept { mode_ = mode; }

    friend bool operator==(const Gradient&, const Gradient&) = default;

private:
    std::vector<GradientColorKey> colorKeys_;
    std::vector<GradientAlphaKey> alphaKeys_;
    GradientMode mode_ = GradientMode::Blend;
};

}  // namespace Engine
