/*
 * Keeps the simulated device state that the setters write and answers questions from it in two
 * ways. Device and hand queries put their answer together from the node and hand records at the
 * moment of the call. Button queries read the snapshots that RefreshInput took, so a changed
 * control stays unseen by them until the next refresh. The connected set limits what can be read
 * or sampled, and the active set then limits which samples a button query may see.
 */
#include "platform/headset/HeadsetRuntime.h"

#include <string_view>

#include <algorithm>
#include <cmath>

#include "platform/base/Log.h"
#include "platform/headset/CompositorLayer.h"

namespace Engine {

namespace {
// Built on the first call that finds no scope, then kept until the program exits.
HeadsetRuntime& ProcessRuntime() {
    static HeadsetRuntime runtime;
    return runtime;
}

// Both tables go by slot, and Sample and Query rely on the same order: slot 2 is the tracked left
// hand, on side Left. An entry moved in one table must move in the other.
constexpr std::array<Controller, 4> SLOT_CONTROLLERS{Controller::LeftController, Controller::RightController,
                                                     Controller::LeftHand, Controller::RightHand};
constexpr std::array<Handedness, 4> SLOT_SIDES{Handedness::Left, Handedness::Right, Handedness::Left,
                                               Handedness::Right};
}  // namespace

HeadsetRuntime::HeadsetRuntime() = default;

HeadsetRuntime::~HeadsetRuntime() {
    // The list does not own its layers. Clearing their back pointers keeps a layer that outlives
    // the runtime from reaching into a destroyed object.
    for (CompositorLayer* layer : overlays_) layer->runtime_ = nullptr;
}

HeadsetRuntime& HeadsetRuntime::Current() {
    HeadsetRuntime* current = HeadsetRuntimeScope::Current();
    return current ? *current : ProcessRuntime();
}

HeadsetModel HeadsetRuntime::GetModel() { return Current().model_; }
void HeadsetRuntime::SetModel(HeadsetModel model) { Current().model_ = model; }

void HeadsetRuntime::NotifyRecentred(const Pose& recentredPose) {
    recentredPose_ = recentredPose;
    // Pose and count both change before the event, so a listener already reads the new values.
    ++recentreCount_;
    onRecentred.Raise();
}

void HeadsetRuntime::SetControllers(Controller active, Controller connected) {
    // Must be set before the active set, which is cut down to it. With LeftController and
    // RightHand asked to be active but only LeftController connected, LeftController alone becomes
    // active.
    connected_ = connected & Controller::All;
    active_ = active & connected_;
}

// An active device wins over one that is merely connected, and within either set a controller wins
// over a hand. With the left controller and left hand both connected, the node is the hand if only
// the hand is active, and the controller if neither is.
Controller HeadsetRuntime::DeviceAt(Handedness hand) const {
    const Controller side = SideOf(hand);
    const Controller activeHere = active_ & side;
    if (activeHere != Controller::None)
        return Any(activeHere, Controller::BothControllers) ? ControllerOf(hand) : TrackedHandOf(hand);
    const Controller connectedHere = connected_ & side;
    if (Any(connectedHere, Controller::BothControllers)) return ControllerOf(hand);
    if (connectedHere != Controller::None) return TrackedHandOf(hand);
    return Controller::None;
}

// The devices' names are the class's fixed texts, so a snapshot refers to them instead of building
// a text.
static_assert(std::string_view(HeadsetRuntime::HEADSET_NAME).starts_with(HeadsetRuntime::DEVICE_VENDOR) &&
              std::string_view(HeadsetRuntime::LEFT_HAND_NAME).starts_with(HeadsetRuntime::DEVICE_VENDOR) &&
              std::string_view(HeadsetRuntime::RIGHT_CONTROLLER_NAME).starts_with(HeadsetRuntime::DEVICE_VENDOR));

TrackedDevice HeadsetRuntime::GetDevice(TrackedNode node) const {
    TrackedDevice d;
    d.node = node;
    const NodeState& s = nodes_[Index(node)];
    const std::optional<Handedness> hand = HandOf(node);
    Controller kind = Controller::None;
    if (!hand) {
        d.valid = headsetPresent_;
        if (d.valid) d.name = HEADSET_NAME;
    } else {
        kind = DeviceAt(*hand);
        d.valid = kind != Controller::None;
        if (d.valid) {
            const bool isHand = Any(kind, Controller::BothHands);
            const bool left = *hand == Handedness::Left;
            d.name = isHand ? (left ? LEFT_HAND_NAME : RIGHT_HAND_NAME)
                            : (left ? LEFT_CONTROLLER_NAME : RIGHT_CONTROLLER_NAME);
        }
    }
    // An invalid device carries its node and otherwise default values, whatever the node still has
    // stored.
    if (!d.valid) return d;
    d.tracked = s.tracked;
    d.position = s.pose.position;
    d.rotation = s.pose.rotation;
    if (Any(kind, Controller::BothHands)) {
        // A bare hand has no physical controls; only its menu gesture is a button.
        d.buttons[static_cast<size_t>(ButtonFeature::MenuButton)] =
            *hand == Handedness::Left && s.buttons[static_cast<size_t>(ButtonFeature::MenuButton)];
    } else if (hand) {
        d.buttons = s.buttons;
        // A menu press stored on the right node is hidden here; Sample ignores it likewise.
        if (*hand == Handedness::Right) d.buttons[static_cast<size_t>(ButtonFeature::MenuButton)] = false;
        d.floats = s.floats;
        d.axes = s.axes;
    }
    return d;
}

void HeadsetRuntime::ClearFeatures(TrackedNode node) {
    NodeState& s = Node(node);
    s.buttons = {};
    s.floats = {};
    s.axes = {};
}

bool HeadsetRuntime::GetHandState(Handedness hand, HandState& out) const {
    // Field by field to a fresh record, but the strength list keeps its storage: a query each
    // frame allocates nothing.
    std::vector<float> strengths = std::move(out.pinchStrength);
    // Emptied but with its capacity kept, so the early return below hands back no strengths at
    // all.
    strengths.clear();
    out = HandState{};
    out.pinchStrength = std::move(strengths);
    if (!IsHandTrackingConnected(hand)) return false;
    const NodeState& node = nodes_[Index(NodeOf(hand))];
    const HandTracking& h = Hand(hand);
    const bool tracked = node.tracked;
    out.status = tracked ? HandStatus::Tracked : HandStatus::None;
    if (tracked && h.pointerPoseAllowed) out.status = out.status | HandStatus::PointerPoseValid;
    if (tracked && hand == Handedness::Left && node.buttons[static_cast<size_t>(ButtonFeature::MenuButton)])
        out.status = out.status | HandStatus::MenuPressed;
    out.handConfidence = h.confidence;
    out.rootPose = node.pose;
    out.pointerPose = {node.pose.TransformPoint(POINTER_POSE_OFFSET), node.pose.rotation};
    // A connected hand reports five values even while untracked, since HandState::PinchStrength
    // reads a list of exactly that length; the zeros stand unless the hand is tracked.
    out.pinchStrength.assign(HAND_FINGER_COUNT, 0.0f);
    const HandSkeletonDefinition& skeleton = HandSkeletonDefinition::Default(hand);
    if (tracked) {
        out.pinching = h.pinching;
        for (size_t f = 0; f < HAND_FINGER_COUNT; ++f) out.pinchStrength[f] = h.strength[f];
        out.boneRotations = skeleton.Posed(FingerPose(hand));
    } else {
        out.boneRotations = skeleton.RestRotations();
    }
    return true;
}

void HeadsetRuntime::SetFingerCurl(Handedness hand, HandFinger finger, float curl) {
    // std::clamp would let a NaN through, so a curl that is not finite is stored as 0, while 1.4
    // becomes 1.
    Hand(hand).curl[static_cast<size_t>(finger)] = std::isfinite(curl) ? std::clamp(curl, 0.0f, 1.0f) : 0.0f;
}

HandPose HeadsetRuntime::FingerPose(Handedness hand) const {
    const HandTracking& h = Hand(hand);
    HandPose pose;
    pose.curl = h.curl;
    // The thumb meets one finger: the one pinching (the first, if several), else the strongest.
    for (int f = 1; f < HAND_FINGER_COUNT; ++f) {
        const auto i = static_cast<size_t>(f);
        const float closing = h.pinching[i] ? 1.0f : std::clamp(h.strength[i], 0.0f, 1.0f);
        // Strictly greater, so the earlier finger keeps a tie. Strengths of 0.4 for index and 0.7
        // for middle give middle at 0.7; if index is also pinching it counts as 1 and wins. With
        // nothing closing, the pose keeps its default finger and a pinch of 0.
        if (closing > pose.pinch) {
            pose.pinch = closing;
            pose.pinchFinger = static_cast<HandFinger>(f);
        }
    }
    return pose;
}

void HeadsetRuntime::ClearPinches(Handedness hand) {
    Hand(hand).pinching = {};
    Hand(hand).strength = {};
}

HeadsetRuntime::ButtonSet HeadsetRuntime::Sample(int slot) const {
    ButtonSet b{};
    const Controller controller = SLOT_CONTROLLERS[static_cast<size_t>(slot)];
    const Handedness hand = SLOT_SIDES[static_cast<size_t>(slot)];
    // A disconnected source samples as all released, whatever its node still stores.
    if (!Any(connected_, controller)) return b;
    const NodeState& s = nodes_[Index(NodeOf(hand))];
    auto set = [&b](ControllerButton button, bool value) { b[static_cast<size_t>(button)] = value; };
    const bool menu = hand == Handedness::Left && s.buttons[static_cast<size_t>(ButtonFeature::MenuButton)];
    // Controllers are sampled whether or not they are tracked, but a hand that loses tracking
    // releases everything. The trigger must exceed its threshold, so exactly 0.55 is not a press.
    // For a hand, the index pinch flag alone decides; its strength is not consulted.
    if (Any(controller, Controller::BothControllers)) {
        set(ControllerButton::IndexTrigger, s.floats[static_cast<size_t>(FloatFeature::Trigger)] > INDEX_TRIGGER_PRESS);
        set(ControllerButton::GripTrigger, s.buttons[static_cast<size_t>(ButtonFeature::GripButton)] ||
                                               s.floats[static_cast<size_t>(FloatFeature::Grip)] > GRIP_TRIGGER_PRESS);
        set(ControllerButton::PrimaryButton, s.buttons[static_cast<size_t>(ButtonFeature::PrimaryButton)]);
        set(ControllerButton::SecondaryButton, s.buttons[static_cast<size_t>(ButtonFeature::SecondaryButton)]);
        set(ControllerButton::Start, menu);
        set(ControllerButton::ThumbstickClick, s.buttons[static_cast<size_t>(ButtonFeature::Primary2DAxisClick)]);
        set(ControllerButton::ThumbstickTouch, s.buttons[static_cast<size_t>(ButtonFeature::Primary2DAxisTouch)]);
    } else if (s.tracked) {
        set(ControllerButton::IndexTrigger, Hand(hand).pinching[static_cast<size_t>(HandFinger::Index)]);
        set(ControllerButton::Start, menu);
    }
    return b;
}

void HeadsetRuntime::RefreshInput() {
    for (int slot = 0; slot < CONTROLLER_SLOTS; ++slot) {
        const ButtonSet now = Sample(slot);
        ButtonSet& held = held_[static_cast<size_t>(slot)];
        for (size_t b = 0; b < now.size(); ++b) {
            // Edges compare the new sample with the previous one, so held is overwritten only
            // after this loop. A trigger going from 0.5 to 0.6 sets down at this refresh; still at
            // 0.6 on the next, it is held with no edge.
            down_[static_cast<size_t>(slot)][b] = now[b] && !held[b];
            up_[static_cast<size_t>(slot)][b] = !now[b] && held[b];
        }
        held = now;
    }
    ++refreshCount_;
}

bool HeadsetRuntime::Query(ControllerButton button, Controller controllers, int which) const {
    // The active set is applied when asking, not when sampling. A connected but inactive
    // controller is still sampled, so a button already held when it becomes active gives no false
    // press.
    const Controller asked = controllers & active_;
    for (int slot = 0; slot < CONTROLLER_SLOTS; ++slot) {
        if (!Any(asked, SLOT_CONTROLLERS[static_cast<size_t>(slot)])) continue;
        // Here 0 selects held, 1 pressed and any other number released.
        const auto& set = which == 0 ? held_ : (which == 1 ? down_ : up_);
        if (set[static_cast<size_t>(slot)][static_cast<size_t>(button)]) return true;
    }
    return false;
}

bool HeadsetRuntime::GetButton(ControllerButton button, Controller controllers) const {
    return Query(button, controllers, 0);
}
bool HeadsetRuntime::GetButtonDown(ControllerButton button, Controller controllers) const {
    return Query(button, controllers, 1);
}
bool HeadsetRuntime::GetButtonUp(ControllerButton button, Controller controllers) const {
    return Query(button, controllers, 2);
}

bool HeadsetRuntime::IsFixedFoveatedRenderingSupported() const {
    // An explicit setting wins over the model in both directions, even when it is false.
    return ffrSupported_ ? *ffrSupported_ : model_ != HeadsetModel::Unknown;
}

void HeadsetRuntime::SetFixedFoveatedRenderingLevel(FoveationLevel level) {
    if (!IsFixedFoveatedRenderingSupported()) return;
    ffrLevel_ = level;
}

void HeadsetRuntime::SetEyeTextureResolutionScale(float scale) {
    // The finite test is needed beside the sign test: NaN compares false with 0, and infinity is
    // positive.
    if (!std::isfinite(scale) || scale <= 0.0f) {
        Log::Warning("Eye-texture resolution scale {0} refused; it stays {1}", scale, eyeTextureScale_);
        return;
    }
    eyeTextureScale_ = scale;
}

void HeadsetRuntime::AddOverlay(CompositorLayer* layer) {
    // A layer added again keeps its first place and is not listed twice.
    if (std::find(overlays_.begin(), overlays_.end(), layer) == overlays_.end()) overlays_.push_back(layer);
}

void HeadsetRuntime::RemoveOverlay(CompositorLayer* layer) {
    // The remaining layers keep their order, and removing a layer that is not listed changes
    // nothing.
    overlays_.erase(std::remove(overlays_.begin(), overlays_.end(), layer), overlays_.end());
}

}  // namespace Engine
