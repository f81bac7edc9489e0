// HeadsetRuntime: everything the system asks of the headset runtime, simulated. One runtime belongs
// to a run and is reached through Current(); a HeadsetRuntimeScope makes a fresh one current for
// its lifetime (tests, and each `velmora play`), else a process-wide default serves.
//
// What it promises:
//  - Model: chosen by the run (episode settings, command line, viewer script) before the
//    application reads it; Quest 2 until then.
//  - Focus and presence: four independent queries (headset present, user present, input focus,
//    VR display focus); all true at start. The display object exists while the headset is present.
//  - Recentre: NotifyRecentred records the recentred pose and raises onRecentred once.
//  - Input sources: the active and connected sets of Controller. The device at each node is valid
//    while its side has a connected controller or tracked hand (the head while the headset is
//    present); its name, tracked flag, tracking-space pose and named features are read through
//    GetDevice. A tracked hand's device has the menu button only.
//  - Hand tracking: GetHandState per hand, filled while that hand's tracking is connected. Tracked
//    follows the node's tracked flag; pinches and strengths read as released / 0 while untracked;
//    the bones stand as the fingers' curls (SetFingerCurl) and the pinch say: the finger pinching,
//    or else the one with the greatest strength, closes on the thumb by its strength (1 while
//    pinching: the tips touch); the open hand's rest pose while untracked;
//    the pointer pose is valid while the hand is tracked (unless made invalid) and lies
//    POINTER_POSE_OFFSET ahead of the wrist along the hand's aim.
//  - RefreshInput: the per-frame pump. It samples the runtime's controls of every controller and
//    hand, so GetButton / GetButtonDown / GetButtonUp answer for this frame: Down and Up are true
//    from one refresh to the next. Only active controllers answer. Calling it twice in a frame
//    clears the edges, so an updater calls it exactly once per frame.
//  - Fixed foveated rendering (supported on every model but Unknown, level Off at start; setting a
//    level where it is unsupported changes nothing), the eye-texture resolution scale (1 at start;
//    refuses values that are not positive and finite) and the compositor overlay layers that are
//    switched on.
// Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/CurrentInstanceScope.h"
#include "platform/base/Event.h"
#include "platform/headset/Controller.h"
#include "platform/headset/FoveationLevel.h"
#include "platform/headset/HandSkeletonDefinition.h"
#include "platform/headset/HandState.h"
#include "platform/headset/HeadsetModel.h"
#include "platform/headset/InputFeature.h"
#include "platform/headset/Pose.h"
#include "platform/headset/TrackedDevice.h"
#include "platform/headset/TrackedNode.h"

namespace Engine {

class CompositorLayer;

class HeadsetRuntime {
public:
    static constexpr HeadsetModel DEFAULT_MODEL = HeadsetModel::Quest2;
    // The vendor word that every device name of this runtime contains, and the names.
    static constexpr const char* DEVICE_VENDOR = "Simulated";
    static constexpr const char* HEADSET_NAME = "Simulated Headset";
    static constexpr const char* LEFT_CONTROLLER_NAME = "Simulated Controller - Left";
    static constexpr const char* RIGHT_CONTROLLER_NAME = "Simulated Controller - Right";
    static constexpr const char* LEFT_HAND_NAME = "Simulated Hand - Left";
    static constexpr const char* RIGHT_HAND_NAME = "Simulated Hand - Right";
    // A controller's trigger value above which the runtime's IndexTrigger counts as pressed.
    static constexpr float INDEX_TRIGGER_PRESS = 0.55f;
    // The same for the grip value.
    static constexpr float GRIP_TRIGGER_PRESS = 0.55f;
    // Where a tracked hand's pointer pose starts, in the wrist's space (along the hand's aim).
    static constexpr Vector3 POINTER_POSE_OFFSET{0.0f, 0.0f, 0.09f};

    HeadsetRuntime();
    ~HeadsetRuntime();
    HeadsetRuntime(const HeadsetRuntime&) = delete;
    HeadsetRuntime& operator=(const HeadsetRuntime&) = delete;

    // The runtime of this run: the innermost live HeadsetRuntimeScope's, else a process-wide one.
    static HeadsetRuntime& Current();

    // The model of the headset the application runs on (of the current runtime).
    static HeadsetModel GetModel();
    static void SetModel(HeadsetModel model);

    // ---- presence and focus
    bool IsHeadsetPresent() const { return headsetPresent_; }
    bool IsUserPresent() const { return userPresent_; }
    bool HasInputFocus() const { return inputFocus_; }
    bool HasVrFocus() const { return vrFocus_; }
    void SetHeadsetPresent(bool present) { headsetPresent_ = present; }
    void SetUserPresent(bool present) { userPresent_ = present; }
    void SetInputFocus(bool focus) { inputFocus_ = focus; }
    void SetVrFocus(bool focus) { vrFocus_ = focus; }
    // The runtime's display object: there only while a headset is present.
    bool HasDisplay() const { return headsetPresent_; }
    // Whether the headset runtime is set to start together with the application (true by default).
    bool StartsWithApplication() const { return startsWithApplication_; }
    void SetStartsWithApplication(bool starts) { startsWithApplication_ = starts; }

    // ---- recentre
    // Raised once per recentre, after RecentredPose has been updated.
    Event<> onRecentred;
    // The viewer recentred the view; `recentredPose` is the new tracking origin in the room.
    void NotifyRecentred(const Pose& recentredPose);
    Pose RecentredPose() const { return recentredPose_; }
    int RecentreCount() const { return recentreCount_; }

    // ---- input sources
    Controller GetActiveControllers() const { return active_; }
    Controller GetConnectedControllers() const { return connected_; }
    // Active members that are not connected are dropped.
    void SetControllers(Controller active, Controller connected);
    bool IsHandTrackingConnected(Handedness hand) const { return Any(connected_, TrackedHandOf(hand)); }

    // ---- devices at nodes (tracking space)
    TrackedDevice GetDevice(TrackedNode node) const;
    void SetNodePose(TrackedNode node, const Pose& pose) { Node(node).pose = pose; }
    Pose GetNodePose(TrackedNode node) const { return nodes_[Index(node)].pose; }
    void SetNodeTracked(TrackedNode node, bool tracked) { Node(node).tracked = tracked; }
    void SetButton(TrackedNode node, ButtonFeature feature, bool pressed) {
        Node(node).buttons[static_cast<size_t>(feature)] = pressed;
    }
    void SetFloat(TrackedNode node, FloatFeature feature, float value) {
        Node(node).floats[static_cast<size_t>(feature)] = value;
    }
    void SetAxis(TrackedNode node, AxisFeature feature, const Vector2& value) {
        Node(node).axes[static_cast<size_t>(feature)] = value;
    }
    // Releases every feature of the node (a device change).
    void ClearFeatures(TrackedNode node);

    // ---- hand tracking
    // False (and an empty record) while the hand's tracking is not connected.
    bool GetHandState(Handedness hand, HandState& out) const;
    void SetHandConfidence(Handedness hand, TrackingConfidence confidence) { Hand(hand).confidence = confidence; }
    void SetPointerPoseValid(Handedness hand, bool valid) { Hand(hand).pointerPoseAllowed = valid; }
    void SetPinch(Handedness hand, HandFinger finger, bool pinching) {
        Hand(hand).pinching[static_cast<size_t>(finger)] = pinching;
    }
    void SetPinchStrength(Handedness hand, HandFinger finger, float strength) {
        Hand(hand).strength[static_cast<size_t>(finger)] = strength;
    }
    // Releases every pinch and zeroes every strength of the hand.
    void ClearPinches(Handedness hand);
    // How far a finger is curled: 0 straight … 1 into a fist (taken within 0..1).
    void SetFingerCurl(Handedness hand, HandFinger finger, float curl);
    float FingerCurl(Handedness hand, HandFinger finger) const { return Hand(hand).curl[static_cast<size_t>(finger)]; }
    // How the hand's fingers stand now, from the curls, the pinches and their strengths.
    HandPose FingerPose(Handedness hand) const;

    // ---- the runtime's controls, sampled by RefreshInput
    void RefreshInput();
    int64_t RefreshCount() const { return refreshCount_; }
    // True when some active controller in `controllers` holds / pressed / released the button at
    // the last refresh.
    bool GetButton(ControllerButton button, Controller controllers = Controller::All) const;
    bool GetButtonDown(ControllerButton button, Controller controllers = Controller::All) const;
    bool GetButtonUp(ControllerButton button, Controller controllers = Controller::All) const;
    // The index trigger of the active controller (or hand) of that side was released at the last refresh.
    bool IndexTriggerReleasedThisFrame(Handedness hand) const {
        return GetButtonUp(ControllerButton::IndexTrigger, SideOf(hand));
    }

    // ---- rendering
    bool IsFixedFoveatedRenderingSupported() const;
    void SetFixedFoveatedRenderingSupported(bool supported) { ffrSupported_ = supported; }
    FoveationLevel GetFixedFoveatedRenderingLevel() const { return ffrLevel_; }
    void SetFixedFoveatedRenderingLevel(FoveationLevel level);
    float GetEyeTextureResolutionScale() const { return eyeTextureScale_; }
    void SetEyeTextureResolutionScale(float scale);

    // Overlay layers that are switched on, in the order they were switched on.
    const std::vector<CompositorLayer*>& OverlayLayers() const { return overlays_; }

private:
    friend class CompositorLayer;

    struct NodeState {
        Pose pose;
        bool tracked = true;
        std::array<bool, BUTTON_FEATURE_COUNT> buttons{};
        std::array<float, FLOAT_FEATURE_COUNT> floats{};
        std::array<Vector2, AXIS_FEATURE_COUNT> axes{};
    };
    struct HandTracking {
        TrackingConfidence confidence = TrackingConfidence::High;
        bool pointerPoseAllowed = true;
        std::array<bool, HAND_FINGER_COUNT> pinching{};
        std::array<float, HAND_FINGER_COUNT> strength{};
        std::array<float, HAND_FINGER_COUNT> curl{};
    };
    // Indexed by the bit of each single Controller.
    static constexpr int CONTROLLER_SLOTS = 4;
    using ButtonSet = std::array<bool, CONTROLLER_BUTTON_COUNT>;

    static size_t Index(TrackedNode node) { return static_cast<size_t>(node); }
    NodeState& Node(TrackedNode node) { return nodes_[Index(node)]; }
    HandTracking& Hand(Handedness hand) { return hands_[static_cast<size_t>(hand)]; }
    const HandTracking& Hand(Handedness hand) const { return hands_[static_cast<size_t>(hand)]; }
    // The kind of device at a hand node: the side's controller or tracked hand (the active one
    // when both are connected), or None.
    Controller DeviceAt(Handedness hand) const;
    ButtonSet Sample(int slot) const;
    bool Query(ControllerButton button, Controller controllers, int which) const;

    void AddOverlay(CompositorLayer* layer);
    void RemoveOverlay(CompositorLayer* layer);

    HeadsetModel model_ = DEFAULT_MODEL;
    bool headsetPresent_ = true;
    bool userPresent_ = true;
    bool inputFocus_ = true;
    bool vrFocus_ = true;
    bool startsWithApplication_ = true;

    Pose recentredPose_;
    int recentreCount_ = 0;

    Controller active_ = Controller::BothControllers;
    Controller connected_ = Controller::BothControllers;
    std::array<NodeState, TRACKED_NODE_COUNT> nodes_{};
    std::array<HandTracking, 2> hands_{};

    std::array<ButtonSet, CONTROLLER_SLOTS> held_{};
    std::array<ButtonSet, CONTROLLER_SLOTS> down_{};
    std::array<ButtonSet, CONTROLLER_SLOTS> up_{};
    int64_t refreshCount_ = 0;

    std::optional<bool> ffrSupported_;  // unset: follows the model
    FoveationLevel ffrLevel_ = FoveationLevel::Off;
    float eyeTextureScale_ = 1.0f;
    std::vector<CompositorLayer*> overlays_;
};

// Makes a fresh runtime current for its lifetime; the previous one is current again afterwards.
class HeadsetRuntimeScope : public CurrentInstanceScope<HeadsetRuntime> {
public:
    HeadsetRuntime& Runtime() const { return Instance(); }
};

}  // namespace Engine
