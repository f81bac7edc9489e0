#include "platform/headset/HandSkeletonDefinition.h"

#include "platform/math/Mathf.h"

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

// A fist: how far each joint of a finger bends (base, 2, 3), and the thumb's swing across the palm
// (right hand; the left swings the other way).
constexpr std::array<float, 3> FINGER_FIST{70.0f, 95.0f, 65.0f};
constexpr std::array<float, 3> THUMB_FIST{25.0f, 35.0f, 45.0f};  // where working out the thumb's fist starts
constexpr float THUMB_FIST_SWING = 40.0f;
constexpr float THUMB_OVER_FINGERS = 0.018f;  // metres between the fist's thumb tip and the fingers it closes over
// How far the joints may go while a pinch is worked out.
constexpr float FLEX_MIN = -10.0f, FLEX_MAX = 120.0f;
constexpr float SWING_MIN = -30.0f, SWING_MAX = 90.0f;  // right hand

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
    d.bones_[static_cast<size_t>(HandBoneId::Palm)].restLocalPose = {middleBase * PALM_AT_MIDDLE_BASE,
                                                                     Quaternion::Identity()};
    d.capsules_.push_back(
        {HandBoneId::WristRoot, Vector3(0, 0, 0.025f), Mirror(Vector3(0.008f, 0, 0.075f), hand), 0.032f});

    for (int f = 0; f < HAND_FINGER_COUNT; ++f) {
        const FingerShape& s = FINGERS[static_cast<size_t>(f)];
        const HandFinger finger = static_cast<HandFinger>(f);
        d.bones_[static_cast<size_t>(FingerBase(finger))].restLocalPose = {
            Mirror(s.base, hand), Quaternion::Euler(s.pitch, MirrorYaw(s.yaw, hand), 0.0f)};
        for (int j = 1; j < FINGER_JOINT_COUNT; ++j) {
            const float length = s.lengths[static_cast<size_t>(j - 1)];
            d.bones_[static_cast<size_t>(FingerBone(finger, j))].restLocalPose = {Vector3(0, 0, length),
                                                                                  Quaternion::Identity()};
            d.capsules_.push_back({FingerBone(finger, j - 1), Vector3::Zero(), Vector3(0, 0, length),
                                   s.radii[static_cast<size_t>(j - 1)]});
        }
    }
    d.thumbFist_ = d.SolveFistThumb();
    for (int f = 1; f < HAND_FINGER_COUNT; ++f)
        d.pinches_[static_cast<size_t>(f)] = d.SolvePinch(static_cast<HandFinger>(f));
    return d;
}

const HandSkeletonDefinition& HandSkeletonDefinition::Default(Handedness hand) {
    static const HandSkeletonDefinition left = Build(Handedness::Left);
    static const HandSkeletonDefinition right = Build(Handedness::Right);
    return hand == Handedness::Left ? left : right;
}

Pose HandSkeletonDefinition::HandSpacePose(HandBoneId id, const HandBoneRotations& rotations) const {
    auto local = [&](HandBoneId b) { return Pose{Bone(b).restLocalPose.position, rotations[static_cast<size_t>(b)]}; };
    Pose pose = local(id);
    for (std::optional<HandBoneId> p = Bone(id).parent; p; p = Bone(*p).parent) pose = Pose::Compose(local(*p), pose);
    return pose;
}

HandBoneRotations HandSkeletonDefinition::RestRotations() const {
    HandBoneRotations out;
    for (size_t i = 0; i < bones_.size(); ++i) out[i] = bones_[i].restLocalPose.rotation;
    return out;
}

HandSkeletonDefinition::FingerBend HandSkeletonDefinition::Curled(HandFinger finger, float curl) const {
    const float c = Mathf::Clamp01(curl);
    const FingerBend fist = finger == HandFinger::Thumb ? thumbFist_ : FingerBend{0.0f, FINGER_FIST};
    FingerBend b{fist.swing * c, {}};
    for (size_t j = 0; j < 3; ++j) b.flex[j] = fist.flex[j] * c;
    return b;
}

void HandSkeletonDefinition::Bend(HandFinger finger, const FingerBend& bend, HandBoneRotations& out) const {
    for (int j = 0; j < 3; ++j) {
        const HandBoneId id = FingerBone(finger, j);
        const Quaternion swing = j == 0 ? Quaternion::Euler(0.0f, bend.swing, 0.0f) : Quaternion::Identity();
        out[static_cast<size_t>(id)] =
            Bone(id).restLocalPose.rotation * swing * Quaternion::Euler(bend.flex[static_cast<size_t>(j)], 0.0f, 0.0f);
    }
}

HandBoneRotations HandSkeletonDefinition::Posed(const HandPose& pose) const {
    HandBoneRotations out = RestRotations();
    const float pinch = Mathf::Clamp01(pose.pinch);
    const bool pinching = pinch > 0.0f && pose.pinchFinger != HandFinger::Thumb;
    for (int f = 0; f < HAND_FINGER_COUNT; ++f) {
        const auto finger = static_cast<HandFinger>(f);
        FingerBend bend = Curled(finger, pose.curl[static_cast<size_t>(f)]);
        if (pinching && (finger == HandFinger::Thumb || finger == pose.pinchFinger)) {
            const Pinch& p = pinches_[static_cast<size_t>(pose.pinchFinger)];
            const FingerBend& to = finger == HandFinger::Thumb ? p.thumb : p.finger;
            bend.swing = Mathf::LerpUnclamped(bend.swing, to.swing, pinch);
            for (size_t j = 0; j < 3; ++j) bend.flex[j] = Mathf::LerpUnclamped(bend.flex[j], to.flex[j], pinch);
        }
        Bend(finger, bend, out);
    }
    return out;
}

Vector3 HandSkeletonDefinition::TipOf(HandFinger finger, const FingerBend& bend) const {
    HandBoneRotations r = RestRotations();
    Bend(finger, bend, r);
    return HandSpacePose(FingerTip(finger), r).position;
}

void HandSkeletonDefinition::TurnTowards(HandFinger finger, FingerBend& bend, const Vector3& target) const {
    // One sweep of cyclic coordinate descent: each joint in turn, from the tip inwards, turns the
    // finger's tip as near to the target as its hinge (and its limits) allow; the thumb's base also
    // swings.
    const bool thumb = finger == HandFinger::Thumb;
    const float swingMin = hand_ == Handedness::Left ? -SWING_MAX : SWING_MIN;
    const float swingMax = hand_ == Handedness::Left ? -SWING_MIN : SWING_MAX;
    for (int step = thumb ? 3 : 2; step >= 0; --step) {
        const bool swing = step == 3;
        const int joint = swing ? 0 : step;
        HandBoneRotations r = RestRotations();
        Bend(finger, bend, r);
        const HandBoneId id = FingerBone(finger, joint);
        const Pose frame = HandSpacePose(id, r);
        const Pose parent = HandSpacePose(*Bone(id).parent, r);
        const Vector3 axis = swing ? (parent.rotation * Bone(id).restLocalPose.rotation) * Vector3::Up()
                                   : frame.rotation * Vector3::Right();
        const Vector3 tip = HandSpacePose(FingerTip(finger), r).position;
        const Vector3 from = Vector3::ProjectOnPlane(tip - frame.position, axis);
        const Vector3 to = Vector3::ProjectOnPlane(target - frame.position, axis);
        if (from.SqrMagnitude() < 1e-12f || to.SqrMagnitude() < 1e-12f) continue;
        const float angle = Vector3::SignedAngle(from, to, axis);
        if (swing) bend.swing = Mathf::Clamp(bend.swing + angle, swingMin, swingMax);
        else
            bend.flex[static_cast<size_t>(joint)] =
                Mathf::Clamp(bend.flex[static_cast<size_t>(joint)] + angle, FLEX_MIN, FLEX_MAX);
    }
}

HandSkeletonDefinition::FingerBend HandSkeletonDefinition::SolveFistThumb() const {
    // The thumb closes over the curled index and middle fingers, just outside their middle joints.
    HandBoneRotations r = RestRotations();
    Bend(HandFinger::Index, Curled(HandFinger::Index, 1.0f), r);
    Bend(HandFinger::Middle, Curled(HandFinger::Middle, 1.0f), r);
    const Vector3 target =
        (HandSpacePose(HandBoneId::Index3, r).position + HandSpacePose(HandBoneId::Middle3, r).position) * 0.5f +
        Vector3(0.0f, -THUMB_OVER_FINGERS, 0.0f);
    FingerBend bend{MirrorYaw(THUMB_FIST_SWING, hand_), THUMB_FIST};
    for (int sweep = 0; sweep < 100 && Vector3::Distance(TipOf(HandFinger::Thumb, bend), target) > 1e-4f; ++sweep)
        TurnTowards(HandFinger::Thumb, bend, target);
    return bend;
}

HandSkeletonDefinition::Pinch HandSkeletonDefinition::SolvePinch(HandFinger finger) const {
    // Both chains at once, each turning towards the point halfway between the two tips, until the
    // tips meet.
    Pinch p{Curled(finger, 0.3f), Curled(HandFinger::Thumb, 0.3f)};
    for (int sweep = 0; sweep < 200; ++sweep) {
        const Vector3 fingerTip = TipOf(finger, p.finger), thumbTip = TipOf(HandFinger::Thumb, p.thumb);
        if (Vector3::Distance(fingerTip, thumbTip) < 1e-4f) break;
        const Vector3 middle = (fingerTip + thumbTip) * 0.5f;
        TurnTowards(finger, p.finger, middle);
        TurnTowards(HandFinger::Thumb, p.thumb, middle);
    }
    return p;
}

Pose HandSkeletonDefinition::HandSpacePose(HandBoneId id) const {
    Pose pose = Bone(id).restLocalPose;
    for (std::optional<HandBoneId> p = Bone(id).parent; p; p = Bone(*p).parent)
        pose = Pose::Compose(Bone(*p).restLocalPose, pose);
    return pose;
}

}  // namespace Engine
