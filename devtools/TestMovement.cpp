/*
 * Drives a transform from the world clock. Start captures the centre that circular motion is
 * measured from, while linear motion builds on the current position; circular wins when both flags
 * are set.
 */
#include "devtools/TestMovement.h"

#include <cmath>

#include "platform/math/Quaternion.h"
#include "platform/reflect/Registry.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/scene/World.h"

namespace Velmora {

void TestMovement::Start() { initialPos = GetTransform()->Position(); }

void TestMovement::Update() {
    if (!automaticMovement) return;
    Engine::Transform* t = GetTransform();
    const float dt = GetGameObject()->GetWorld()->GetClock().DeltaTime();
    // Scaled by linearSpeed, so that field also sets the pace of the circle: linearSpeed 2 and
    // baseFrequency 3 advance theta by 6 radians per second.
    internalTimer += dt * linearSpeed;
    if (circularMovement) {
        const float theta = internalTimer * baseFrequency;
        const float a = amplitude;
        // At theta 0 the offset is -a on the cosine axis, so the object starts beside initialPos,
        // not on it.
        const Engine::Vector3 offset = circularType == CircularMovementType::XYMovement
                                           ? Engine::Vector3(0.0f, -a * std::cos(theta), a * std::sin(theta))
                                           : Engine::Vector3(-a * std::cos(theta), 0.0f, a * std::sin(theta));
        t->SetPosition(initialPos + offset);
    } else if (linearMovement) {
        t->SetPosition(t->Position() + t->Forward() * (dt * linearSpeed));
    }
    t->SetRotation(t->Rotation() * Engine::Quaternion::Euler(rotation * speedRotation));
}

}  // namespace Velmora

VELMORA_ENUM(Velmora::TestMovement::CircularMovementType, (XYMovement, XZMovement));
VELMORA_COMPONENT(Velmora::TestMovement);
