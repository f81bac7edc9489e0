// HandMeshDrawing: draws the hand mesh of its object. Drawing is on exactly while this component is
// enabled, its object active and the mesh on the same object (HandMesh) is ready.
#pragma once

#include "platform/headset/HandMesh.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"

namespace Engine {

class HandMeshDrawing final : public Component {
public:
    bool IsDrawing() const {
        const HandMesh* mesh = GetComponent<HandMesh>();
        return IsActiveAndEnabled() && mesh && mesh->IsInitialized();
    }
};

}  // namespace Engine
