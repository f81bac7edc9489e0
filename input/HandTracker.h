// HandTracker: the input of one hand in the same vocabulary whatever is held. With hand controllers
// the trigger is the controller's trigger (pressed above touchTriggerStrengthTreshold, exclusive);
// with tracked bare hands it is the index-finger pinch. Every button has a held state and two edges
// (went down / went up this frame), each true in exactly one frame; TriggerUpTimed marks a release
// that came at most triggerTimedThreshold seconds (real time) after its press; the four finger
// pinches of a tracked hand also report when they have been held pinchActivationDelay seconds.
// Refreshed by MyXRInput::Update once per frame: a second refresh in one frame would clear the edges.
// LeftTracker and RightTracker fix the node and the hand number (0 left, 1 right).
#pragma once

#include <array>

#include "input/GenericTracker.h"
#include "platform/headset/HandState.h"
#include "platform/math/Vector2.h"

namespace Velmora::XRInput {

class HandTracker : public GenericTracker {
public:
    static constexpr float touchTriggerStrengthTreshold = 0.9f;  // a controller trigger counts as pressed above it
    static constexpr double triggerTimedThreshold = 0.3;         // longest press that still counts as a click (s)
    static constexpr float pinchActivationDelay = 1.0f;          // a pinch held this long counts as delayed (s)

    // hand: 0 left, 1 right.
    HandTracker(Engine::TrackedNode trackedNode, int hand);

    // 0 left, 1 right.
    int HandNumber() const { return hand_; }

    // The frame refresh (see the top).
    void Update();

    // The runtime's pinch flag of a finger (0 thumb … 4 pinky); false for any other number.
    bool GetFingerIsPinching(int finger) const;
    // The runtime's pinch strength of a finger when its strength list holds exactly five values, else 0.
    float GetFingerPinchStrength(int finger) const;
    // Fingers 1..4: held at least pinchActivationDelay; false for any other finger.
    bool GetPinchDelayed(int finger) const;
    // The runtime's hand-tracking state as read this frame.
    const Engine::HandState& HandState() const { return handState_; }

    bool Trigger() const { return trigger_; }
    bool TriggerDown() const { return triggerDown_; }
    bool TriggerUp() const { return triggerUp_; }
    bool TriggerUpTimed() const { return triggerUpTimed_; }
    float TriggerStrength() const { return triggerStrength_; }

    bool Grip() const { return grip_; }
    bool GripDown() const { return gripDown_; }
    bool GripUp() const { return gripUp_; }

    bool Menu() const { return menu_; }
    bool MenuDown() const { return menuDown_; }
    bool MenuUp() const { return menuUp_; }

    bool ButtonB() const { return buttonB_; }
    bool ButtonBDown() const { return buttonBDown_; }
    bool ButtonBUp() const { return buttonBUp_; }

    bool AxisClick() const { return axisClick_; }
    bool AxisClickDown() const { return axisClickDown_; }
    bool AxisClickUp() const { return axisClickUp_; }
    bool AxisTouch() const { return axisTouch_; }
    Engine::Vector2 Axis() const { return axis_; }
    // Degrees counter-clockwise from the right, 0 < value <= 360; a centred stick reads 360.
    float AxisDeg() const { return axisDeg_; }

    bool IndexPinch() const { return pinches_[0].held; }
    bool IndexPinchDown() const { return pinches_[0].down; }
    bool IndexPinchUp() const { return pinches_[0].up; }
    bool IndexPinchDelayed() const { return pinches_[0].delayed; }
    bool MiddlePinch() const { return pinches_[1].held; }
    bool MiddlePinchDown() const { return pinches_[1].down; }
    bool MiddlePinchUp() const { return pinches_[1].up; }
    bool MiddlePinchDelayed() const { return pinches_[1].delayed; }
    bool RingPinch() const { return pinches_[2].held; }
    bool RingPinchDown() const { return pinches_[2].down; }
    bool RingPinchUp() const { return pinches_[2].up; }
    bool RingPinchDelayed() const { return pinches_[2].delayed; }
    bool PinkyPinch() const { return pinches_[3].held; }
    bool PinkyPinchDown() const { return pinches_[3].down; }
    bool PinkyPinchUp() const { return pinches_[3].up; }
    bool PinkyPinchDelayed() const { return pinches_[3].delayed; }

    bool IsDominantHand() const { return isDominantHand_; }

private:
    // One of the index, middle, ring and pinky pinches.
    struct Pinch {
        bool held = false, down = false, up = false, delayed = false;
        bool latch = false;
        float heldTime = 0.0f;  // seconds of unscaled time, 0 in a frame without the pinch
    };

    void UpdatePinches();
    void UpdateButtons();

    int hand_;
    Engine::HandState handState_;
    std::array<Pinch, 4> pinches_{};

    bool trigger_ = false, triggerDown_ = false, triggerUp_ = false, triggerUpTimed_ = false;
    float triggerStrength_ = 0.0f;
    bool grip_ = false, gripDown_ = false, gripUp_ = false;
    bool menu_ = false, menuDown_ = false, menuUp_ = false;
    bool buttonB_ = false, buttonBDown_ = false, buttonBUp_ = false;
    bool axisClick_ = false, axisClickDown_ = false, axisClickUp_ = false, axisTouch_ = false;
    Engine::Vector2 axis_;
    float axisDeg_ = 360.0f;
    bool isDominantHand_ = false;

    bool triggerLatch_ = false, gripLatch_ = false, menuLatch_ = false, buttonBLatch_ = false, axisClickLatch_ = false;
    double triggerDownTime_ = 0.0;  // real time since start-up of the last press
};

class LeftTracker final : public HandTracker {
public:
    LeftTracker() : HandTracker(Engine::TrackedNode::LeftHand, 0) {}
};

class RightTracker final : public HandTracker {
public:
    RightTracker() : HandTracker(Engine::TrackedNode::RightHand, 1) {}
};

}  // namespace Velmora::XRInput
