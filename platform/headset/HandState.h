// HandState: what the headset's hand tracking reports for one bare hand in one frame. It is read
// through HeadsetRuntime::GetHandState, which fills it only while that hand's tracking is connected;
// otherwise the call returns false and the record is empty (no pinch strengths at all, every bone
// rotation the identity).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/headset/HandBone.h"
#include "platform/headset/Pose.h"

namespace Engine {

enum class TrackingConfidence : int32_t {
    Low = 0,
    High = 1,
};
const char* ToString(TrackingConfidence confidence);

// Status flags of a hand in one frame.
enum class HandStatus : uint32_t {
    None = 0,
    Tracked = 1u << 0,           // the hand is seen
    PointerPoseValid = 1u << 1,  // the pointer pose may be used for pointing
    MenuPressed = 1u << 2,       // the menu gesture is held (left hand)
};
constexpr HandStatus operator|(HandStatus a, HandStatus b) noexcept {
    return static_cast<HandStatus>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr bool Has(HandStatus set, HandStatus flag) noexcept {
    return (static_cast<uint32_t>(set) & static_cast<uint32_t>(flag)) != 0;
}

struct HandState {
    HandStatus status = HandStatus::None;
    TrackingConfidence handConfidence = TrackingConfidence::Low;
    Pose rootPose;     // tracking space; the wrist root
    Pose pointerPose;  // tracking space; a ray from near the pinch point along the hand's aim
    std::array<bool, HAND_FINGER_COUNT> pinching{};  // by HandFinger
    std::vector<float> pinchStrength;                // by HandFinger, 0..1; five values or none
    HandBoneRotations boneRotations{};               // each bone relative to its parent, as the fingers stand now

    bool IsTracked() const noexcept { return Has(status, HandStatus::Tracked); }
    bool IsPointerPoseValid() const noexcept { return Has(status, HandStatus::PointerPoseValid); }
    bool IsPinching(HandFinger finger) const noexcept { return pinching[static_cast<size_t>(finger)]; }
    // 0 when the list does not hold exactly five values.
    float PinchStrength(HandFinger finger) const noexcept {
        return pinchStrength.size() == HAND_FINGER_COUNT ? pinchStrength[static_cast<size_t>(finger)] : 0.0f;
    }
};

}  // namespace Engine
