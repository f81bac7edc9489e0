/*
 * Converts fingers and bones to names and back through two tables indexed by enum value, so both
 * directions share one spelling.
 */
#include "platform/headset/HandBone.h"

namespace Engine {

namespace {
// Rows must follow HandBoneId's order. One row too few would still compile and leave a null
// pointer at the end, which ParseHandBone would then compare as a string.
constexpr std::array<const char*, HAND_BONE_COUNT> BONE_NAMES{
    "WristRoot",  "Palm",                             //
    "ThumbBase",  "Thumb2",  "Thumb3",  "ThumbTip",   //
    "IndexBase",  "Index2",  "Index3",  "IndexTip",   //
    "MiddleBase", "Middle2", "Middle3", "MiddleTip",  //
    "RingBase",   "Ring2",   "Ring3",   "RingTip",    //
    "PinkyBase",  "Pinky2",  "Pinky3",  "PinkyTip",
};
constexpr std::array<const char*, HAND_FINGER_COUNT> FINGER_NAMES{"thumb", "index", "middle", "ring", "pinky"};
}  // namespace

const char* ToString(HandFinger finger) {
    const auto i = static_cast<size_t>(finger);
    return i < FINGER_NAMES.size() ? FINGER_NAMES[i] : "unknown";
}

const char* ToString(HandBoneId bone) {
    // A negative value becomes a huge size_t, so the one upper bound rejects it too.
    const auto i = static_cast<size_t>(bone);
    return i < BONE_NAMES.size() ? BONE_NAMES[i] : "Unknown";
}

std::optional<HandFinger> ParseHandFinger(std::string_view name) {
    for (size_t i = 0; i < FINGER_NAMES.size(); ++i)
        if (name == FINGER_NAMES[i]) return static_cast<HandFinger>(i);
    return std::nullopt;
}

std::optional<HandBoneId> ParseHandBone(std::string_view name) {
    for (size_t i = 0; i < BONE_NAMES.size(); ++i)
        if (name == BONE_NAMES[i]) return static_cast<HandBoneId>(i);
    return std::nullopt;
}

}  // namespace Engine
