// Light: a light source's settings — kind, colour, intensity, range and spot cone. Nothing is lit
// in headless runs; effects and tracks read and animate these values. It shines while it is
// enabled and its object is active in the hierarchy (IsShining).
#pragma once

#include "platform/math/Color.h"
#include "platform/scene/Component.h"

namespace Engine {

enum class LightType { Spot = 0, Directional = 1, Point = 2, Area = 3 };

class Light final : public Component {
public:
    LightType type = LightType::Point;
    Color color = Color::White();
    float intensity = 1.0f;
    float range = 10.0f;
    // Full cone angle in degrees (spot lights).
    float spotAngle = 30.0f;

    bool IsShining() const { return IsActiveAndEnabled(); }

    template <class V>
    void Visit(V& v) {
        v("lightType", type);  // "type" names the component itself in content
        v("color", color);
        v("intensity", intensity);
        v("range", range);
        v("spotAngle", spotAngle);
    }
};

}  // namespace Engine
