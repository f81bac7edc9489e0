// The bones of a tracked hand and the five fingers. Finger numbering is the runtime's own and fixed
// (0 thumb, 1 index, 2 middle, 3 ring, 4 pinky). Each finger has three joints and a tip, from the
// hand outwards: <Finger>Base (its first bone), <Finger>2, <Finger>3, <Finger>Tip. WristRoot is the
// root (it sits at the hand's tracked pose); Palm is the palm's centre. ToString spells each bone's
// own name ("IndexTip"), which bone objects and viewer scripts use, and each finger's in lower case
// ("index"), as viewer scripts name fingers.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/math/Quaternion.h"

namespace Engine {

enum class HandFinger : int32_t {
    Thumb = 0,
    Index = 1,
    Middle = 2,
    Ring = 3,
    Pinky = 4,
};
inline constexpr int HAND_FINGER_COUNT = 5;

enum class HandBoneId : int32_t {
    WristRoot = 0,
    Palm,
    ThumbBase,
    Thumb2,
    Thumb3,
    ThumbTip,
    IndexBase,
    Index2,
    Index3,
    IndexTip,
    MiddleBase,
    Middle2,
    Middle3,
    MiddleTip,
    RingBase,
    Ring2,
    Ring3,
    RingTip,
    PinkyBase,
    Pinky2,
    Pinky3,
    PinkyTip,
};
inline constexpr int HAND_BONE_COUNT = 22;
// Every bone's rotation relative to its parent, in HandBoneId order.
using HandBoneRotations = std::array<Quaternion, HAND_BONE_COUNT>;
inline constexpr int FINGER_JOINT_COUNT = 4;  // base, 2, 3, tip

// joint 0 is the finger's base, 3 its tip.
constexpr HandBoneId FingerBone(HandFinger finger, int joint) noexcept {
    return static_cast<HandBoneId>(static_cast<int>(HandBoneId::ThumbBase) +
                                   static_cast<int>(finger) * FINGER_JOINT_COUNT + joint);
}
constexpr HandBoneId FingerBase(HandFinger finger) noexcept { return FingerBone(finger, 0); }
constexpr HandBoneId FingerTip(HandFinger finger) noexcept { return FingerBone(finger, FINGER_JOINT_COUNT - 1); }
// The finger a bone belongs to; nothing for the wrist and the palm.
constexpr std::optional<HandFinger> FingerOf(HandBoneId bone) noexcept {
    const int i = static_cast<int>(bone) - static_cast<int>(HandBoneId::ThumbBase);
    if (i < 0 || i >= HAND_FINGER_COUNT * FINGER_JOINT_COUNT) return std::nullopt;
    return static_cast<HandFinger>(i / FINGER_JOINT_COUNT);
}
// The bone a bone hangs from; nothing for the wrist root.
constexpr std::optional<HandBoneId> ParentOf(HandBoneId bone) noexcept {
    if (bone == HandBoneId::WristRoot) return std::nullopt;
    const int i = static_cast<int>(bone) - static_cast<int>(HandBoneId::ThumbBase);
    if (i < 0 || i % FINGER_JOINT_COUNT == 0) return HandBoneId::WristRoot;
    return static_cast<HandBoneId>(static_cast<int>(bone) - 1);
}

const char* ToString(HandFinger finger);
const char* ToString(HandBoneId bone);
// Names are exact ("index", "IndexTip").
std::optional<HandFinger> ParseHandFinger(std::string_view name);
std::optional<HandBoneId> ParseHandBone(std::string_view name);

}  // namespace Engine
