// SkinnedMeshRenderer: draws a mesh deformed by bones (hands, characters). The mesh is known by
// name (meshes are not loaded in headless runs); bones and the root bone are optional references.
// Everything else is the Renderer's.
#pragma once

#include <string>
#include <vector>

#include "platform/render/Renderer.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"

namespace Engine {

class SkinnedMeshRenderer final : public Renderer {
public:
    std::string mesh;
    std::vector<Ref<Transform>> bones;
    Ref<Transform> rootBone;

    template <class V>
    void Visit(V& v) {
        Renderer::Visit(v);
        v("mesh", mesh);
        v("bones", bones);
        v("rootBone", rootBone);
    }
};

}  // namespace Engine
