// SkinnedMeshRenderer: draws a mesh deformed by bones (hands, characters). The mesh is known by
// name (meshes are not loaded in headless runs); bones and the root bone are optional references.
// Everything else is the Renderer's.
// As an emission surface for particle systems (IEmissionSurface) it stands in for its skinned
// vertices with what a headless run knows: the current world positions of its bones, pointing
// outward from the centre of its bounds; without bones, the centres of the six faces of its world
// bounds with their outward normals.
#pragma once

#include <string>
#include <vector>

#include "platform/particles/IEmissionSurface.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"

namespace Engine {

class SkinnedMeshRenderer final : public Renderer, public IEmissionSurface {
public:
    std::string mesh;
    std::vector<Ref<Transform>> bones;
    Ref<Transform> rootBone;

    void SampleEmissionPoints(std::vector<EmissionSurfacePoint>& points) const override;

    template <class V>
    void Visit(V& v) {
        Renderer::Visit(v);
        v("mesh", mesh);
        v("bones", bones);
        v("rootBone", rootBone);
    }
};

}  // namespace Engine
