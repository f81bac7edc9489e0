/*
 * Advances an object from the frame time, round a circle or straight ahead; the circle wins when
 * both flags are set.
 */
#include "camera/AutomaticMovement.h"

#include <cmath>

#include "platform/reflect/Registry.h"
#include "platform/scene/Transform.h"
#include "platform/time/Time.h"

namespace Velmora {

void AutomaticMovement::Update() {
    if (!automaticMovement) return;
    const float dt = Engine::Time::DeltaTime();
    // linearSpeed also drives the circle: at speed 2 and baseFrequency 1, theta grows 2 radians a
    // second.
    internalTimer += dt * linearSpeed;
    const float theta = internalTimer * baseFrequency;
    Engine::Transform* t = GetTransform();
    if (circularMovement) {
        const float c = amplitude * std::cos(theta);
        const float s = amplitude * std::sin(theta);
        // An absolute position, so wherever the object was placed is overwritten on the first
        // circular step.
        t->SetPosition(circularType == CircularMovementType::XYMovement ? Engine::Vector3(0.0f, -c, s)
                                                                        : Engine::Vector3(-c, 0.0f, s));
    } else if (linearMovement) {
        t->SetPosition(t->Position() + t->Forward() * (dt * linearSpeed));
    }
}

}  // namespace Velmora

VELMORA_COMPONENT(Velmora::AutomaticMovement);
VELMORA_ENUM_NAMED(Velmora::AutomaticMovement::CircularMovementType, "AutomaticMovement.CircularMovementType",
                   (XYMovement, XZMovement));
