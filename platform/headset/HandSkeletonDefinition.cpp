#include "platform/headset/HandSkeletonDefinition.h"

namespace Engine {

namespace {

struct FingerShape {
    Vector3 base;                  // right hand, in the hand's space
    float yaw;                     // degrees about +y, right hand (negative turns towards the thumb side)
    float pitch;                   // degrees about +x (positive tips the finger towards the palm)
    std::array<float, 3> lengths;  // base→2, 2→3, 3→tip
    std::array<float, 3> radii;
};

// Proportions of an average adult hand; only plausible sizes matter to the system (colliders,
// the palm's place, finger tips for icons).
constexpr std::array<FingerShape, HAND_FINGER_COUNT> FINGERS{{
    {{-0.020f, -0.012f, 0.030f}, -45.0f, 10.0f, {0.040f, 0.032f, 0.028f}, {0.012f, 0.010f, 0.009f}},  // thumb
    {{-0.024f, 0.000f, 0.095f}, -3.0f, 0.0f, {0.042f, 0.025f, 0.022f}, {0.010f, 0.009f, 0.008f}},     // index
    {{0.000f, 0.000f, 0.098f}, 0.0f, 0.0f, {0.046f, 0.028f, 0.024f}, {0.010f, 0.009f, 0.008f}},       // middle
    {{0.020f, -0.002f, 0.091f}, 4.0f, 0.0f, {0.043f, 0.027f, 0.023f}, {0.009f, 0.008f, 0.007f}},      // ring
    {{0.038f, -0.005f, 0.080f}, 10.0f, 0.0f, {0.034f, 0.021f, 0.020f}, {0.008f, 0.007f, 0.006f}},     // pinky
}};

constexpr float PALM_AT_MIDDLE_BASE = 0.65f;  // the palm's centre along the wrist → middle base line

Vector3 Mirror(const Vector3& v, Handedness hand) { return hand == Handedness::Left ? Vector3(-v.x, v.y, v.z) : v; }
float MirrorYaw(float yaw, Handedness hand) { return hand == Handedness::Left ? -yaw : yaw; }

}  // namespace

HandSkeletonDefinition HandSkeletonDefinition::Build(Handedness hand) {
    HandSkeletonDefinition d;
    d.hand_ = hand;
    d.bones_.resize(HAND_BONE_COUNT);
    for (int i = 0; i < HAND_BONE_COUNT; ++i) {
        d.bones_[static_cast<size_t>(i)].id = static_cast<HandBoneId>(i);
        d.bones_[static_cast<size_t>(i)].parent = ParentOf(static_cast<HandBoneId>(i));
    }
    const Vector3 middleBase = Mirror(FINGERS[static_cast<size_t>(HandFinger::Middle)].base, hand);
    d.bones_[static_cast<size_t>(HandBoneId::Palm)].restLocalPose = {middleBase * PALM_AT_MIDDLE_BASE, Quaternion::Identity()};
    d.capsules_.push_back({HandBoneId::WristRoot, Vector3(0, 0, 0.025f), Mirror(Vector3(0.008f, 0, 0.075f), hand), 0.032f});

    for (int f = 0; f < HAND_FINGER_COUNT; ++f) {
        const FingerShape& s = FINGERS[static_cast<size_t>(f)];
        const HandFinger finger = static_cast<HandFinger>(f);
        d.bones_[static_cast<size_t>(FingerBase(finger))].restLocalPose = {
            Mirror(s.base, hand), Quaternion::Euler(s.pitch, MirrorYaw(s.yaw, hand), 0.0f)};
        for (int j = 1; j < FINGER_JOINT_COUNT; ++j) {
            const float length = s.lengths[static_cast<size_t>(j - 1)];
            d.bones_[static_cast<size_t>(FingerBone(finger, j))].restLocalPose = {Vector3(0, 0, length), Quaternion::Identity()};
            d.capsules_.push_back(
                {FingerBone(finger, j - 1), Vector3::Zero(), Vector3(0, 0, length), s.radii[static_cast<size_t>(j - 1)]});
        }
    }
    return d;
}

const HandSkeletonDefinition& HandSkeletonDefinition::Default(Handedness hand) {
    static const HandSkeletonDefinition left = Build(Handedness::Left);
    static const HandSkeletonDefinition right = Build(Handedness::Right);
    return hand == Handedness::Left ? left : right;
}

Pose HandSkeletonDefinition::HandSpacePose(HandBoneId id) const {
    Pose pose = Bone(id).restLocalPose;
    for (std::optional<HandBoneId> p = Bone(id).parent; p; p = Bone(*p).parent) pose = Pose::Compose(Bone(*p).restLocalPose, pose);
    return pose;
}

}  // namespace Engine
