// AutomaticMovement: moves its object by itself every frame while automaticMovement is set. On a
// circle centred on the world origin (circularMovement: XY → (0, −A cos θ, A sin θ), XZ →
// (−A cos θ, 0, A sin θ), θ = internalTimer × baseFrequency, the timer advancing by frame time ×
// linearSpeed), or else straight ahead along its forward at linearSpeed (linearMovement).
#pragma once

#include <cstdint>

#include "platform/scene/Component.h"

namespace Velmora {

class AutomaticMovement final : public Engine::Component {
public:
    enum class CircularMovementType : int32_t { XYMovement = 0, XZMovement = 1 };

    bool automaticMovement = true;
    bool circularMovement = false;
    CircularMovementType circularType = CircularMovementType::XYMovement;
    bool linearMovement = true;
    float amplitude = 1.0f;
    // Radians per unit of time.
    float baseFrequency = 1.0f;
    float linearSpeed = 1.0f;
    // Run time.
    float internalTimer = 0.0f;

    void Update() override;

    template <class V>
    void Visit(V& v) {
        v("automaticMovement", automaticMovement);
        v("circularMovement", circularMovement);
        v("circularType", circularType);
        v("linearMovement", linearMovement);
        v("amplitude", amplitude);
        v("baseFrequency", baseFrequency);
        v("linearSpeed", linearSpeed);
    }
};

}  // namespace Velmora
