/*
 * Picks eleven bones out of the skeleton's list by id, then creates a palm object between the
 * wrist root and the middle finger's base. The skeleton must have built its bones before
 * Initialize is called, as the list is read once and not watched for later changes. Call it once
 * per hand: every call that has both bones creates another palm object.
 */
#include "input/HandBoneController.h"

#include "platform/headset/HandSkeleton.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"

namespace Velmora {

void HandBoneController::Initialize(Engine::HandSkeleton* skeleton) {
    if (!skeleton) return;
    using Engine::HandBoneId;
    for (const Engine::HandSkeleton::Bone& bone : skeleton->Bones()) {
        switch (bone.id) {
            case HandBoneId::WristRoot:
                WristRoot = bone.transform;
                break;
            case HandBoneId::ThumbBase:
                ThumbBase = bone.transform;
                break;
            case HandBoneId::ThumbTip:
                ThumbTip = bone.transform;
                break;
            case HandBoneId::IndexBase:
                IndexBase = bone.transform;
                break;
            case HandBoneId::IndexTip:
                IndexTip = bone.transform;
                break;
            case HandBoneId::MiddleBase:
                MiddleBase = bone.transform;
                break;
            case HandBoneId::MiddleTip:
                MiddleTip = bone.transform;
                break;
            case HandBoneId::RingBase:
                RingBase = bone.transform;
                break;
            case HandBoneId::RingTip:
                RingTip = bone.transform;
                break;
            case HandBoneId::PinkyBase:
                PinkyBase = bone.transform;
                break;
            case HandBoneId::PinkyTip:
                PinkyTip = bone.transform;
                break;
            // Bones between a finger's base and its tip have no member here and are passed over.
            default:
                break;
        }
    }
    Engine::Transform* wrist = WristRoot.Get();
    const Engine::Transform* middle = MiddleBase.Get();
    if (!wrist || !middle) return;
    Engine::GameObject* owner = wrist->GetGameObject();
    // Being a child of the wrist root, the palm follows the wrist without any update of its own.
    Engine::GameObject* palm = owner->GetWorld()->CreateGameObject(PALM_BONE_NAME, owner->GetScene(), wrist);
    Engine::Transform* t = palm->GetTransform();
    // Scaling the local position works as a point on the way from the wrist because the middle
    // base is taken to be a direct child of the wrist root: an offset of (0, 0, 0.10) puts the
    // palm at (0, 0, 0.065).
    t->SetLocalPosition(middle->LocalPosition() * PALMPOSITIONDELTA_TO_MIDDLEBASE);
    t->SetLocalRotation(Engine::Quaternion::Identity());
    Palm = t;
}

}  // namespace Velmora
