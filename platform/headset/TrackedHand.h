// TrackedHand: the headset's hand-tracking component for one bare hand, on the hand's object. Every
// frame (before ordinary components) it takes the runtime's hand state and answers from it: tracked
// flag, confidence, pinch flags and strengths, and the pointer pose, kept as a child object
// "PointerPose" placed relative to the hand (its object is assumed to sit at the hand's tracked
// pose, as a TrackedPoseDriver on the same object keeps it). While the hand's tracking is not
// connected it reads as untracked, low confidence, nothing pinched.
#pragma once

#include "platform/headset/HandState.h"
#include "platform/headset/TrackedNode.h"
#include "platform/scene/Component.h"

namespace Engine {

class Transform;

class TrackedHand final : public Component {
public:
    static constexpr int EXECUTION_ORDER = -940;
    static constexpr const char* POINTER_POSE_NAME = "PointerPose";

    Handedness hand = Handedness::Left;

    void Awake() override;
    void Update() override;

    // Takes the runtime's state now (Update does it every frame).
    void Refresh();

    bool IsConnected() const { return connected_; }
    bool IsTracked() const { return state_.IsTracked(); }
    TrackingConfidence HandConfidence() const { return state_.handConfidence; }
    bool IsDataHighConfidence() const { return IsTracked() && state_.handConfidence == TrackingConfidence::High; }
    bool IsPointerPoseValid() const { return state_.IsPointerPoseValid(); }
    Transform* PointerPose() const { return pointerPose_; }
    bool GetFingerIsPinching(HandFinger finger) const { return state_.IsPinching(finger); }
    float GetFingerPinchStrength(HandFinger finger) const { return state_.PinchStrength(finger); }
    const HandState& State() const { return state_; }

    template <class V>
    void Visit(V& v) {
        v("hand", hand);
    }

private:
    HandState state_;
    bool connected_ = false;
    Transform* pointerPose_ = nullptr;
};

}  // namespace Engine
