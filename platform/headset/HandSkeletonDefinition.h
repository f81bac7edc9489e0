// HandSkeletonDefinition: the simulated hand's skeleton as data: every bone's parent and rest pose
// (local to its parent), and the capsules that give the bones a body. The simulated hand keeps its
// rest pose (the fingers do not curl), so these poses are also the live ones.
//
// The hand's space: WristRoot at the origin, fingers along +z, the back of the hand along +y; the
// thumb is on -x for the right hand and on +x for the left (the left hand mirrors the right in x).
// Each finger bone points along its own +z; its capsule runs from `start` to `end` in the bone's
// space (one capsule per finger segment, one for the palm), with `radius` in metres.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "platform/headset/HandBone.h"
#include "platform/headset/Pose.h"
#include "platform/headset/TrackedNode.h"

namespace Engine {

struct HandBoneDefinition {
    HandBoneId id = HandBoneId::WristRoot;
    std::optional<HandBoneId> parent;
    Pose restLocalPose;  // relative to the parent bone (to the hand for WristRoot)
};

struct BoneCapsule {
    HandBoneId bone = HandBoneId::WristRoot;
    Vector3 start;   // in the bone's space
    Vector3 end;
    float radius = 0.0f;

    Vector3 Center() const noexcept { return (start + end) * 0.5f; }
    // Full length including both round ends, as capsule colliders count it.
    float Height() const noexcept { return Vector3::Distance(start, end) + 2.0f * radius; }
};

class HandSkeletonDefinition {
public:
    // The simulated skeleton of one hand (an adult hand of about 19 cm from wrist to middle tip).
    static const HandSkeletonDefinition& Default(Handedness hand);

    Handedness Hand() const noexcept { return hand_; }
    // In HandBoneId order, so Bones()[int(id)].id == id; parents come before their children.
    const std::vector<HandBoneDefinition>& Bones() const noexcept { return bones_; }
    const HandBoneDefinition& Bone(HandBoneId id) const { return bones_.at(static_cast<size_t>(id)); }
    const std::vector<BoneCapsule>& Capsules() const noexcept { return capsules_; }

    // The bone's rest pose in the hand's space (its parents composed).
    Pose HandSpacePose(HandBoneId id) const;

private:
    Handedness hand_ = Handedness::Right;
    std::vector<HandBoneDefinition> bones_;
    std::vector<BoneCapsule> capsules_;

    static HandSkeletonDefinition Build(Handedness hand);
};

}  // namespace Engine
