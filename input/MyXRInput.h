// MyXRInput: the one input abstraction over hand controllers and tracked bare hands. It holds a
// tracker for the head, one per hand and one that combines both hands, and refreshes them in
// Update, which must run exactly once per frame before anything reads the edges: a second refresh
// in a frame would clear every Down / Up edge. The updater components (TemporalXRInputUpdater,
// MyXRController) run first in the frame and share the refresh through ClaimUpdate, so a scene that
// holds two of them still refreshes once.
//
// Frame refresh, in order: the active controller set, the head, the left hand, the right hand, then
// the dominant hand. Because dominance is decided after the hand trackers, IsDominantHand reflects
// the decision of the previous frame.
//
// Poses: trackers read tracking space; world poses go through the camera rig (the parent of the
// main camera's transform): rig position + rig rotation × local, without the rig's scale. Without a
// main camera world poses equal tracking-space poses.
//
// Node queries read the device at the node; without a valid device they give an empty name, not
// tracked, zero, identity, released and 0. Nothing is logged. Main thread only.
#pragma once

#include <string>

#include "input/BothTracker.h"
#include "input/HandTracker.h"
#include "input/HeadTracker.h"
#include "platform/headset/Controller.h"
#include "platform/headset/InputFeature.h"
#include "platform/headset/TrackedNode.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

namespace Engine {
class Component;
class Transform;
}  // namespace Engine

namespace Velmora::XRInput {

class MyXRInput {
public:
    MyXRInput() = delete;

    static HeadTracker& Head();
    static HandTracker& LeftHand();
    static HandTracker& RightHand();
    static const BothTracker& BothHands();

    // 0 left, 1 right, -1 none; decided at the end of each refresh.
    static int dominantHand();
    // The hand whose index trigger (or pinch) was released last; 1 (right) until one is.
    static int lastInputHand();
    // The runtime's active controller set of this frame.
    static Engine::Controller activeControllers();
    // The members of the active set that mean tracked hands.
    static Engine::Controller handFlags();
    // The tracking space: the parent of the main camera's transform; null without a main camera.
    static Engine::Transform* cameraRig();
    // The active set holds a tracked hand.
    static bool isHands();

    // The frame refresh (see the top).
    static void Update();
    // activeControllers = the runtime's active set.
    static void GetActiveController();
    // Updates lastInputHand and dominantHand from this frame's releases and the active set.
    static void CheckDominantHand();

    static Engine::Vector3 LocalToWorldPosition(const Engine::Vector3& localPosition);
    static Engine::Quaternion LocalToWorldRotation(const Engine::Quaternion& localRotation);

    static bool GetIsTracked(Engine::TrackedNode node);
    static std::string GetName(Engine::TrackedNode node);
    static Engine::Vector3 GetLocalPosition(Engine::TrackedNode node);
    static Engine::Quaternion GetLocalRotation(Engine::TrackedNode node);
    static bool GetButton(Engine::TrackedNode node, Engine::ButtonFeature feature);
    static float GetFloat(Engine::TrackedNode node, Engine::FloatFeature feature);
    static Engine::Vector2 GetAxis(Engine::TrackedNode node, Engine::AxisFeature feature);

    // For updater components: true when `updater` is the one that refreshes. The first live updater
    // to ask takes the job and keeps it while it is active and enabled; the others are turned away.
    static bool ClaimUpdate(Engine::Component* updater);

    // Forgets all state (latches, timers, dominance) for a fresh run; trackers keep their identity.
    static void Reset();
};

}  // namespace Velmora::XRInput
