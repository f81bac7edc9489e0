// TestMovement: moves an object for authoring tests. Every frame while automaticMovement:
// internalTimer += dt × linearSpeed; on a circle (circularMovement) with θ = internalTimer ×
// baseFrequency and A = amplitude the position is initialPos + (0, −A cos θ, A sin θ) for XYMovement
// or initialPos + (−A cos θ, 0, A sin θ) for XZMovement; otherwise, with linearMovement, it moves
// forward by dt × linearSpeed. In every case the rotation turns by Euler(rotation × speedRotation)
// once per frame. initialPos is the position on the first frame.
#pragma once

#include <cstdint>

#include "platform/math/Vector3.h"
#include "platform/scene/Component.h"

namespace Velmora {

class TestMovement final : public Engine::Component {
public:
    enum class CircularMovementType : int32_t { XYMovement = 0, XZMovement = 1 };

    bool automaticMovement = true;
    bool circularMovement = false;
    CircularMovementType circularType = CircularMovementType::XYMovement;
    bool linearMovement = true;
    float amplitude = 1.0f;
    float baseFrequency = 1.0f;
    float linearSpeed = 1.0f;
    Engine::Vector3 rotation;
    float speedRotation = 0.0f;
    float internalTimer = 0.0f;
    Engine::Vector3 initialPos;

    void Start() override;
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
        v("rotation", rotation);
        v("speedRotation", speedRotation);
    }
};

}  // namespace Velmora
