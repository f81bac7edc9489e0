/*
 * Gives a colour for a time in 0 to 1 from two independent key lists, one for red, green and blue
 * and one for alpha. SetKeys passes both through Prepare, which limits, clamps and sorts them, and
 * Evaluate relies on that order when Sample looks for the keys around a time.
 */
#include "platform/anim/Gradient.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Engine {

namespace {

float ClampUnit(float v) noexcept {
    if (!(v > 0.0f)) return 0.0f;  // also NaN
    return v < 1.0f ? v : 1.0f;
}

float Mix(float a, float b, float f) noexcept { return a + (b - a) * f; }

// The cut comes before the sort, so the keys lost are the last ones given, not the latest in time.
// Clamping also comes first: it removes NaN, which would break the sort's ordering, and keys at -1
// and -2 both become 0 and keep their given order.
template <typename Key>
bool Prepare(std::vector<Key>& keys) {
    const bool fits = keys.size() <= Gradient::MAX_KEYS;
    if (!fits) keys.resize(Gradient::MAX_KEYS);
    for (Key& k : keys) k.time = ClampUnit(k.time);
    std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
    return fits;
}

// Index of the first key whose time is >= t, or keys.size() when there is none.
template <typename Key>
std::size_t FirstAtOrAfter(const std::vector<Key>& keys, float t) noexcept {
    std::size_t i = 0;
    while (i < keys.size() && keys[i].time < t) ++i;
    return i;
}

// Evaluates one channel set; `get` reads the key's value, `mix` blends two of them.
template <typename Key, typename Value, typename Get, typename Mixer>
Value Sample(const std::vector<Key>& keys, GradientMode mode, float t, Get get, Mixer mix) noexcept {
    // The list must not be empty, which Evaluate checks. Of keys sharing a time, the first is used
    // exactly at that time and the last begins the blend after it, which makes a hard step.
    const std::size_t i = FirstAtOrAfter(keys, t);
    if (i == keys.size()) return get(keys.back());
    // In Fixed mode a key's value fills the span that ends at it: with keys at 0.25 and 0.75, a
    // time of 0.5 gives the second.
    if (i == 0 || mode == GradientMode::Fixed) return get(keys[i]);
    const Key& a = keys[i - 1];
    const Key& b = keys[i];
    // a.time < t <= b.time, so the span is positive.
    return mix(get(a), get(b), (t - a.time) / (b.time - a.time));
}

}  // namespace

bool operator==(const GradientColorKey& a, const GradientColorKey& b) noexcept {
    return a.time == b.time && a.color.r == b.color.r && a.color.g == b.color.g && a.color.b == b.color.b &&
           a.color.a == b.color.a;
}

bool operator==(const GradientAlphaKey& a, const GradientAlphaKey& b) noexcept {
    return a.time == b.time && a.alpha == b.alpha;
}

Gradient::Gradient()
    : colorKeys_{GradientColorKey{Color(1.0f, 1.0f, 1.0f, 1.0f), 0.0f},
                 GradientColorKey{Color(1.0f, 1.0f, 1.0f, 1.0f), 1.0f}},
      alphaKeys_{GradientAlphaKey{1.0f, 0.0f}, GradientAlphaKey{1.0f, 1.0f}} {}

Gradient::Gradient(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys, GradientMode mode)
    : mode_(mode) {
    SetKeys(std::move(colorKeys), std::move(alphaKeys));
}

bool Gradient::SetKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys) {
    const bool colorsFit = Prepare(colorKeys);
    const bool alphasFit = Prepare(alphaKeys);
    // Alpha comes only from the alpha keys; setting it to 1 here keeps an ignored value from
    // making two gradients' keys compare unequal.
    for (GradientColorKey& k : colorKeys) k.color.a = 1.0f;
    colorKeys_ = std::move(colorKeys);
    alphaKeys_ = std::move(alphaKeys);
    // False means keys were cut; the remaining ones are stored all the same.
    return colorsFit && alphasFit;
}

Color Gradient::Evaluate(float time) const noexcept {
    const float t = ClampUnit(time);
    // An empty list leaves its channels at this opaque white.
    Color out(1.0f, 1.0f, 1.0f, 1.0f);
    if (!colorKeys_.empty()) {
        struct Rgb {
            float r, g, b;
        };
        const Rgb rgb = Sample<GradientColorKey, Rgb>(
            colorKeys_, mode_, t,
            [](const GradientColorKey& k) {
                return Rgb{k.color.r, k.color.g, k.color.b};
            },
            [](Rgb x, Rgb y, float f) {
                return Rgb{Mix(x.r, y.r, f), Mix(x.g, y.g, f), Mix(x.b, y.b, f)};
            });
        out.r = rgb.r;
        out.g = rgb.g;
        out.b = rgb.b;
    }
    if (!alphaKeys_.empty()) {
        out.a = Sample<GradientAlphaKey, float>(
            alphaKeys_, mode_, t, [](const GradientAlphaKey& k) { return k.alpha; }, Mix);
    }
    return out;
}

}  // namespace Engine
