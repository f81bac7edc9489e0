/*
 * Turns the runtime's raw hand and controller state into held flags, press and release edges and
 * timings, once per frame. Update first refreshes the base tracker and the hand state, since the
 * pinches and the bare-hand trigger are read from that state. Each button keeps its own latch
 * between frames, from which its edges are worked out.
 */
#include "input/HandTracker.h"

#include "input/MyXRInput.h"
#include "platform/headset/HeadsetRuntime.h"
#include "platform/scene/World.h"

namespace Velmora::XRInput {

namespace {
constexpr std::array<Engine::HandFinger, 4> PINCH_FINGERS{Engine::HandFinger::Index, Engine::HandFinger::Middle,
                                                          Engine::HandFinger::Ring, Engine::HandFinger::Pinky};

// Clocks of the current world; a tracker refreshed with no world (nothing runs) sees time stand still.
float UnscaledDeltaTime() {
    const Engine::World* world = Engine::World::CurrentOrNull();
    return world ? world->GetClock().UnscaledDeltaTime() : 0.0f;
}
double RealtimeSinceStartup() {
    const Engine::World* world = Engine::World::CurrentOrNull();
    return world ? world->GetClock().RealtimeSinceStartup() : 0.0;
}
}  // namespace

HandTracker::HandTracker(Engine::TrackedNode trackedNode, int hand) : GenericTracker(trackedNode), hand_(hand) {}

void HandTracker::Update() {
    GenericTracker::Update();
    Engine::HeadsetRuntime::Current().GetHandState(static_cast<Engine::Handedness>(hand_), handState_);
    UpdatePinches();
    UpdateButtons();
    // Compared anew each frame, so a change of the dominant hand takes effect at the next refresh.
    isDominantHand_ = hand_ == MyXRInput::dominantHand();
}

void HandTracker::UpdatePinches() {
    const float dt = UnscaledDeltaTime();
    for (size_t i = 0; i < pinches_.size(); ++i) {
        Pinch& p = pinches_[i];
        p.held = handState_.IsPinching(PINCH_FINGERS[i]);
        p.down = IsDown(p.held, p.latch);
        p.up = IsUp(p.held, p.latch);
        // The first held frame already adds its whole delta. With frames of 0.5 s, a pinch reads
        // 0.5, then 1.0, and counts as delayed in the second frame; letting go for one frame
        // starts again from 0.
        p.heldTime = p.held ? p.heldTime + dt : 0.0f;
        p.delayed = p.heldTime >= pinchActivationDelay;
    }
}

void HandTracker::UpdateButtons() {
    const Engine::TrackedDevice device = Engine::HeadsetRuntime::Current().GetDevice(node);
    // Only the trigger depends on this choice; grip, menu, second button and stick are read from
    // the device in both cases.
    if (MyXRInput::isHands()) {
        triggerStrength_ = handState_.PinchStrength(Engine::HandFinger::Index);
        trigger_ = handState_.IsPinching(Engine::HandFinger::Index);
    } else {
        triggerStrength_ = device.GetFloat(Engine::FloatFeature::Trigger);
        trigger_ = triggerStrength_ > touchTriggerStrengthTreshold;
    }
    grip_ = device.GetButton(Engine::ButtonFeature::GripButton);
    menu_ = device.GetButton(Engine::ButtonFeature::PrimaryButton);
    buttonB_ = device.GetButton(Engine::ButtonFeature::SecondaryButton);
    axisClick_ = device.GetButton(Engine::ButtonFeature::Primary2DAxisClick);
    axisTouch_ = device.GetButton(Engine::ButtonFeature::Primary2DAxisTouch);

    // Both edges of a button use the same latch, so each button needs one of its own, and the held
    // flags above must be up to date first.
    triggerDown_ = IsDown(trigger_, triggerLatch_);
    triggerUp_ = IsUp(trigger_, triggerLatch_);
    gripDown_ = IsDown(grip_, gripLatch_);
    gripUp_ = IsUp(grip_, gripLatch_);
    menuDown_ = IsDown(menu_, menuLatch_);
    menuUp_ = IsUp(menu_, menuLatch_);
    buttonBDown_ = IsDown(buttonB_, buttonBLatch_);
    buttonBUp_ = IsUp(buttonB_, buttonBLatch_);
    axisClickDown_ = IsDown(axisClick_, axisClickLatch_);
    axisClickUp_ = IsUp(axisClick_, axisClickLatch_);

    axis_ = device.GetAxis(Engine::AxisFeature::Primary2DAxis);
    // The angle is unsigned, 0 to 180, so the sign of y picks the half circle. Up (0, 1) gives 90;
    // down (0, -1) also measures 90 and becomes 360 - 90 = 270; right (1, 0) has y = 0 and becomes
    // 360.
    const float angle = Engine::Vector2::Angle(axis_, Engine::Vector2::Right());
    axisDeg_ = axis_.y > 0.0f ? angle : 360.0f - angle;

    const double now = RealtimeSinceStartup();
    // The press time is stored before the release test reads it. A press at 10.0 released at 10.25
    // lasts 0.25 s and counts as timed; released at 10.5 it does not.
    if (triggerDown_) triggerDownTime_ = now;
    triggerUpTimed_ = triggerUp_ && now - triggerDownTime_ <= triggerTimedThreshold;
}

bool HandTracker::GetFingerIsPinching(int finger) const {
    if (finger < 0 || finger >= Engine::HAND_FINGER_COUNT) return false;
    return handState_.IsPinching(static_cast<Engine::HandFinger>(finger));
}

float HandTracker::GetFingerPinchStrength(int finger) const {
    if (finger < 0 || finger >= Engine::HAND_FINGER_COUNT) return 0.0f;
    return handState_.PinchStrength(static_cast<Engine::HandFinger>(finger));
}

bool HandTracker::GetPinchDelayed(int finger) const {
    // The thumb, finger 0, has no pinch slot, so finger 1 maps to slot 0 and finger 4 to slot 3.
    if (finger < 1 || finger > 4) return false;
    return pinches_[static_cast<size_t>(finger - 1)].delayed;
}

}  // namespace Velmora::XRInput
