// PositionTracker: remembers its object's world position of this frame and of the previous one, so
// collision code can tell which way a collider moved (Direction, a unit vector; zero when still).
#pragma once

#include "platform/math/Vector3.h"
#include "platform/scene/Component.h"

namespace Velmora {

class PositionTracker final : public Engine::Component {
public:
    Engine::Vector3 previousPosition;
    Engine::Vector3 currentPosition;

    Engine::Vector3 Direction() const { return (currentPosition - previousPosition).Normalized(); }

    void Update() override;
};

}  // namespace Velmora
