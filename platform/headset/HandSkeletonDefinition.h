// HandSkeletonDefinition: the simulated hand's skeleton as data: every bone's parent and rest pose
// (local to its parent), and the capsules that give the bones a body. The rest pose is the open
// hand; a HandPose bends the fingers (Posed gives every bone's rotation): each finger curls at its
// three joints about the bone's own x axis, towards the palm, from straight (0) to a fist (1), the
// thumb also swinging across the palm; a pinch brings the thumb and one finger together until, at
// 1, their tips touch. Bones only turn; their positions relative to their parents stay.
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
    Vector3 start;  // in the bone's space
    Vector3 end;
    float radius = 0.0f;

    Vector3 Center() const noexcept { return (start + end) * 0.5f; }
    // Full length including both round ends, as capsule colliders count it.
    float Height() const noexcept { return Vector3::Distance(start, end) + 2.0f * radius; }
};

// How a tracked hand's fingers stand.
struct HandPose {
    std::array<float, HAND_FINGER_COUNT> curl{};  // by HandFinger: 0 straight (the rest pose) … 1 curled into a fist
    HandFinger pinchFinger = HandFinger::Index;   // the finger the thumb closes on (index … pinky)
    float pinch = 0.0f;                           // 0 apart … 1: the thumb's and the finger's tips touch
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
    // The same with every bone turned to `rotations` (positions relative to the parents kept).
    Pose HandSpacePose(HandBoneId id, const HandBoneRotations& rotations) const;

    // The rest rotations: the open hand.
    HandBoneRotations RestRotations() const;
    // Every bone's rotation in `pose`. Curls and the pinch are taken within 0..1.
    HandBoneRotations Posed(const HandPose& pose) const;

    // A finger's bend: a swing about the base bone's y axis (the thumb's, across the palm) and the
    // bend of each of its three joints about their x axes (degrees).
    struct FingerBend {
        float swing = 0.0f;
        std::array<float, 3> flex{};
    };

private:
    struct Pinch {
        FingerBend finger, thumb;
    };

    Handedness hand_ = Handedness::Right;
    std::vector<HandBoneDefinition> bones_;
    std::vector<BoneCapsule> capsules_;
    std::array<Pinch, HAND_FINGER_COUNT> pinches_{};  // by the finger the thumb meets (index … pinky)
    FingerBend thumbFist_;

    static HandSkeletonDefinition Build(Handedness hand);
    FingerBend Curled(HandFinger finger, float curl) const;
    void Bend(HandFinger finger, const FingerBend& bend, HandBoneRotations& out) const;
    Vector3 TipOf(HandFinger finger, const FingerBend& bend) const;
    void TurnTowards(HandFinger finger, FingerBend& bend, const Vector3& target) const;
    // The thumb's bend in a fist, and the bends that bring the thumb's and a finger's tips together.
    FingerBend SolveFistThumb() const;
    Pinch SolvePinch(HandFinger finger) const;
};

}  // namespace Engine
