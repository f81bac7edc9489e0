// HandSkeleton: the headset's hand skeleton component, on the hand's object. On its first frame it
// builds one child object per bone (named as HandBoneId spells it, WristRoot directly under the
// hand, every other bone under its parent, at its rest pose) and one object per capsule under the
// capsule's bone, named "<Bone>Capsule", whose local +z runs along the capsule: a capsule collider
// on that object with `center` = CapsuleCenter(), `height` = Height() and direction z covers the
// bone. Until then IsInitialized() is false and there are no bones. Colliders themselves are not
// made here; the capsule objects are where they go. Every frame after that (before ordinary
// components, after TrackedHand) the bones turn as the runtime's hand state says while the hand is
// tracked, and keep their last pose while it is not.
#pragma once

#include <vector>

#include "platform/headset/HandSkeletonDefinition.h"
#include "platform/headset/HandState.h"
#include "platform/headset/TrackedNode.h"
#include "platform/scene/Component.h"

namespace Engine {

class GameObject;
class Transform;

class HandSkeleton final : public Component {
public:
    struct Bone {
        HandBoneId id = HandBoneId::WristRoot;
        Transform* transform = nullptr;
    };
    struct Capsule {
        BoneCapsule data;  // in the bone's space
        Transform* bone = nullptr;
        GameObject* object = nullptr;  // at data.start, +z towards data.end

        Vector3 CapsuleCenter() const { return {0.0f, 0.0f, Vector3::Distance(data.start, data.end) * 0.5f}; }
        float Height() const { return data.Height(); }
    };

    static constexpr int EXECUTION_ORDER = -935;

    Handedness hand = Handedness::Left;

    void Start() override;
    void Update() override;

    bool IsInitialized() const { return initialized_; }
    // In HandBoneId order.
    const std::vector<Bone>& Bones() const { return bones_; }
    Transform* GetBone(HandBoneId id) const;
    const std::vector<Capsule>& Capsules() const { return capsules_; }
    const HandSkeletonDefinition& Definition() const { return HandSkeletonDefinition::Default(hand); }

    // Builds the bones now (Start does it on the first frame); nothing when already built.
    void Initialize();
    // Turns the bones as the runtime's hand state says now (Update does it every frame).
    void Refresh();

    template <class V>
    void Visit(V& v) {
        v("hand", hand);
    }

private:
    std::vector<Bone> bones_;
    std::vector<Capsule> capsules_;
    bool initialized_ = false;
    HandState state_;  // kept between frames, so that reading it allocates nothing
};

}  // namespace Engine
