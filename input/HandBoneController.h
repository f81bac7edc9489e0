// HandBoneController: the bone transforms of a tracked hand that the rest of the system points at
// (wrist root, the first bone and the tip of each finger) and a synthesised palm bone: a new object
// "Palm Bone" under the wrist root, PALMPOSITIONDELTA_TO_MIDDLEBASE of the way from the wrist root
// to the middle finger's base, with no rotation of its own. Bones the skeleton lacks stay null; no
// palm is made without a wrist root and a middle base.
#pragma once

#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"

namespace Engine {
class HandSkeleton;
}

namespace Velmora {

class HandBoneController {
public:
    static constexpr float PALMPOSITIONDELTA_TO_MIDDLEBASE = 0.65f;
    static constexpr const char* PALM_BONE_NAME = "Palm Bone";

    void Initialize(Engine::HandSkeleton* skeleton);

    Engine::Ref<Engine::Transform> WristRoot;
    Engine::Ref<Engine::Transform> ThumbBase, ThumbTip;
    Engine::Ref<Engine::Transform> IndexBase, IndexTip;
    Engine::Ref<Engine::Transform> MiddleBase, MiddleTip;
    Engine::Ref<Engine::Transform> RingBase, RingTip;
    Engine::Ref<Engine::Transform> PinkyBase, PinkyTip;
    Engine::Ref<Engine::Transform> Palm;
};

}  // namespace Velmora
