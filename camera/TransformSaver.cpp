/*
 * Snapshots local poses into four parallel lists, in which one index describes one transform, and
 * writes them back by that index.
 */
#include "camera/TransformSaver.h"

#include "platform/reflect/Registry.h"

namespace Velmora {

void TransformSaver::Save() {
    // All four lists are emptied together, so indices stay aligned and a second Save replaces the
    // first snapshot instead of adding to it.
    children.clear();
    localPositions.clear();
    localRotations.clear();
    localScales.clear();
    for (Engine::Transform* t : GetComponentsInChildren<Engine::Transform>(false)) {
        children.emplace_back(t);
        localPositions.push_back(t->LocalPosition());
        localRotations.push_back(t->LocalRotation());
        localScales.push_back(t->LocalScale());
    }
}

void TransformSaver::Load() {
    for (size_t i = 0; i < children.size(); ++i) {
        Engine::Transform* t = children[i].Get();
        // A transform destroyed since Save is skipped while the index still advances, so the later
        // ones get their own poses.
        if (!t) continue;
        t->SetLocalPosition(localPositions[i]);
        t->SetLocalRotation(localRotations[i]);
        t->SetLocalScale(localScales[i]);
    }
}

}  // namespace Velmora

VELMORA_COMPONENT(Velmora::TransformSaver);
VELMORA_METHOD(Velmora::TransformSaver, Save);
VELMORA_METHOD(Velmora::TransformSaver, Load);
