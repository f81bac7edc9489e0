// TransformSaver: remembers the local poses of its object and its active descendants (Save) and puts
// them back later (Load) on those that still exist; Load before any Save does nothing.
#pragma once

#include <vector>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"

namespace Velmora {

class TransformSaver final : public Engine::Component {
public:
    // Run time: itself and its active descendants in hierarchy order, with their local poses.
    std::vector<Engine::Ref<Engine::Transform>> children;
    std::vector<Engine::Vector3> localPositions;
    std::vector<Engine::Quaternion> localRotations;
    std::vector<Engine::Vector3> localScales;

    void Save();
    void Load();
};

}  // namespace Velmora
