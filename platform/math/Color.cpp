/*
 * Converts between RGB and hue, saturation and value, with hue measured in sixths of the colour
 * circle. RGBToHSV drops alpha, and HSVToRGB rebuilds the channels from the sector the hue falls
 * in.
 */
#include "platform/math/Color.h"

#include <cmath>

namespace Engine {

void Color::RGBToHSV(const Color& color, float& h, float& s, float& v) noexcept {
    const float max = color.MaxColorComponent();
    const float min = Mathf::Min(Mathf::Min(color.r, color.g), color.b);
    const float delta = max - min;
    v = max;
    s = max > 0.0f ? delta / max : 0.0f;
    // A grey has no hue, so this also keeps delta out of the divisions below.
    if (!(delta > 0.0f)) {
        h = 0.0f;
        return;
    }
    // Hue in sixths of the circle: red at 0, green at 2, blue at 4.
    float sixths;
    if (max == color.r) sixths = (color.g - color.b) / delta;
    else if (max == color.g) sixths = 2.0f + (color.b - color.r) / delta;
    else sixths = 4.0f + (color.r - color.g) / delta;
    // Between red and magenta sixths is negative: (1, 0, 0.5) gives -0.5, which wraps to about
    // 0.917.
    h = Mathf::Repeat(sixths / 6.0f, 1.0f);
    // Repeat can return exactly 1 when a tiny negative rounds up.
    if (h >= 1.0f) h = 0.0f;
}

Color Color::HSVToRGB(float h, float s, float v) noexcept {
    if (s <= 0.0f) return {v, v, v, 1.0f};
    const float sixths = Mathf::Repeat(h, 1.0f) * 6.0f;
    const float sector = std::floor(sixths);
    const float f = sixths - sector;
    const float p = v * (1.0f - s);
    const float q = v * (1.0f - s * f);
    const float t = v * (1.0f - s * (1.0f - f));
    // A wrapped hue of 1 gives sector 6, which the modulo sends back to red.
    switch (static_cast<int>(sector) % 6) {
        case 0:
            return {v, t, p, 1.0f};
        case 1:
            return {q, v, p, 1.0f};
        case 2:
            return {p, v, t, 1.0f};
        case 3:
            return {p, q, v, 1.0f};
        case 4:
            return {t, p, v, 1.0f};
        default:
            return {v, p, q, 1.0f};
    }
}

}  // namespace Engine
