/*
 * Keeps one shared input state for the whole program and answers pose, button and dominance
 * queries from it and from the headset runtime. An updater component asks ClaimUpdate and, if
 * accepted, calls Update, which reads the active set, updates the trackers and then decides
 * dominance. Node queries bypass the stored state and ask the runtime for the device at each call.
 * World poses are made by passing tracking-space poses through the main camera's parent.
 */
#include "input/MyXRInput.h"

#include "platform/headset/HeadsetRuntime.h"
#include "platform/render/Camera.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"
#include "platform/scene/World.h"

namespace Velmora::XRInput {

namespace {
struct InputState {
    HeadTracker head;
    LeftTracker left;
    RightTracker right;
    BothTracker both;
    int dominantHand = -1;
    int lastInputHand = 1;
    Engine::Controller activeControllers = Engine::Controller::None;
    Engine::Controller handFlags = Engine::Controller::LeftHand | Engine::Controller::RightHand;
};

// The state is built on first use, so callers do not depend on the order in which globals are
// initialized.
InputState& State() {
    static InputState state;
    return state;
}

// The reference lets ClaimUpdate notice that the holding component is gone.
Engine::Ref<Engine::Component>& Updater() {
    static Engine::Ref<Engine::Component> updater;
    return updater;
}

Engine::TrackedDevice Device(Engine::TrackedNode node) { return Engine::HeadsetRuntime::Current().GetDevice(node); }
}  // namespace

HeadTracker& MyXRInput::Head() { return State().head; }
HandTracker& MyXRInput::LeftHand() { return State().left; }
HandTracker& MyXRInput::RightHand() { return State().right; }
const BothTracker& MyXRInput::BothHands() { return State().both; }
int MyXRInput::dominantHand() { return State().dominantHand; }
int MyXRInput::lastInputHand() { return State().lastInputHand; }
Engine::Controller MyXRInput::activeControllers() { return State().activeControllers; }
Engine::Controller MyXRInput::handFlags() { return State().handFlags; }

Engine::Transform* MyXRInput::cameraRig() {
    const Engine::Camera* camera = Engine::Camera::Main();
    // A camera without a parent also gives null, and the conversions below then return the local
    // pose unchanged.
    return camera ? camera->GetTransform()->Parent() : nullptr;
}

// One shared flag is enough, so a single tracked hand already counts.
bool MyXRInput::isHands() { return Engine::Any(State().activeControllers, State().handFlags); }

void MyXRInput::Update() {
    InputState& s = State();
    // The set must be read first, because CheckDominantHand works from the stored copy, not from
    // the runtime.
    GetActiveController();
    s.head.Update();
    s.left.Update();
    s.right.Update();
    CheckDominantHand();
}

void MyXRInput::GetActiveController() {
    State().activeControllers = Engine::HeadsetRuntime::Current().GetActiveControllers();
}

void MyXRInput::CheckDominantHand() {
    using Engine::Controller;
    InputState& s = State();
    const Engine::HeadsetRuntime& runtime = Engine::HeadsetRuntime::Current();
    // The right hand is tested first, so it wins when both triggers are released in the same
    // frame.
    if (runtime.IndexTriggerReleasedThisFrame(Engine::Handedness::Right)) s.lastInputHand = 1;
    else if (runtime.IndexTriggerReleasedThisFrame(Engine::Handedness::Left)) s.lastInputHand = 0;

    const Controller active = s.activeControllers;
    // These are whole-set comparisons, not flag tests: a single device decides by itself, and a
    // pair follows the last release. With BothHands active after a left pinch was released,
    // lastInputHand is 0 and so is dominantHand. A set that matches none of these gives -1, while
    // lastInputHand is kept for later.
    if (active == Controller::LeftController || active == Controller::LeftHand) s.dominantHand = 0;
    else if (active == Controller::RightController || active == Controller::RightHand) s.dominantHand = 1;
    else if (active == Controller::BothControllers || active == Controller::BothHands) s.dominantHand = s.lastInputHand;
    else s.dominantHand = -1;
}

Engine::Vector3 MyXRInput::LocalToWorldPosition(const Engine::Vector3& localPosition) {
    const Engine::Transform* rig = cameraRig();
    // The rotation comes before the offset. For a rig at (1, 0, 0) turned 180 degrees about Y,
    // local (0, 1, 2) becomes (0, 1, -2) and then (1, 1, -2).
    return rig ? rig->Position() + rig->Rotation() * localPosition : localPosition;
}

Engine::Quaternion MyXRInput::LocalToWorldRotation(const Engine::Quaternion& localRotation) {
    const Engine::Transform* rig = cameraRig();
    // The rig's rotation stands on the left because the local one is expressed in the rig's space;
    // swapping them gives a different result.
    return rig ? rig->Rotation() * localRotation : localRotation;
}

bool MyXRInput::GetIsTracked(Engine::TrackedNode node) {
    const Engine::TrackedDevice d = Device(node);
    // A device can be valid yet not tracked; the pose queries below check only valid, so they can
    // still return a pose when this is false.
    return d.valid && d.tracked;
}

std::string MyXRInput::GetName(Engine::TrackedNode node) {
    const Engine::TrackedDevice d = Device(node);
    return d.valid ? std::string(d.name) : std::string();
}

Engine::Vector3 MyXRInput::GetLocalPosition(Engine::TrackedNode node) {
    const Engine::TrackedDevice d = Device(node);
    return d.valid ? d.position : Engine::Vector3();
}

Engine::Quaternion MyXRInput::GetLocalRotation(Engine::TrackedNode node) {
    const Engine::TrackedDevice d = Device(node);
    return d.valid ? d.rotation : Engine::Quaternion::Identity();
}

bool MyXRInput::GetButton(Engine::TrackedNode node, Engine::ButtonFeature feature) {
    return Device(node).GetButton(feature);
}
float MyXRInput::GetFloat(Engine::TrackedNode node, Engine::FloatFeature feature) {
    return Device(node).GetFloat(feature);
}
Engine::Vector2 MyXRInput::GetAxis(Engine::TrackedNode node, Engine::AxisFeature feature) {
    return Device(node).GetAxis(feature);
}

bool MyXRInput::ClaimUpdate(Engine::Component* updater) {
    Engine::Ref<Engine::Component>& current = Updater();
    const Engine::Component* holder = current.Get();
    // A holder that was disabled loses the job to the next component that asks, and does not get
    // it back on being enabled while the new holder stays active.
    if (!holder || !holder->IsActiveAndEnabled()) {
        current = updater;
        holder = updater;
    }
    return holder == updater;
}

void MyXRInput::Reset() {
    // The fresh state is assigned into the same object, so references handed out by Head, LeftHand
    // and the others stay valid.
    State() = InputState{};
    // With no holder, the next component to ask takes the job.
    Updater() = nullptr;
}

}  // namespace Velmora::XRInput
