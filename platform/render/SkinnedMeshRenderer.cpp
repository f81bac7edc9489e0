/*
 * Supplies particle emission points from bone positions, or from the world bounds when no bone
 * resolves.
 */
#include "platform/render/SkinnedMeshRenderer.h"

#include "platform/reflect/Registry.h"

namespace Engine {

void SkinnedMeshRenderer::SampleEmissionPoints(std::vector<EmissionSurfacePoint>& points) const {
    const Bounds bounds = GetBounds();
    bool anyBone = false;
    for (const Ref<Transform>& bone : bones) {
        const Transform* t = bone.Get();
        if (!t) continue;
        // Set by a live bone only, so a list of unset references still falls back to the faces.
        anyBone = true;
        const Vector3 p = t->Position();
        points.push_back({p, (p - bounds.center).Normalized()});
    }
    if (anyBone) return;
    const Vector3 e = bounds.extents;
    const Vector3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    // With centre (0, 1, 0) and extents (1, 2, 3), the downward normal gives (0, -1, 0).
    for (const Vector3& n : normals) points.push_back({bounds.center + Vector3(n.x * e.x, n.y * e.y, n.z * e.z), n});
}

}  // namespace Engine

VELMORA_COMPONENT(Engine::SkinnedMeshRenderer);
