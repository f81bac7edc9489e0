/*
 * Plays a viewer script into the headset runtime and the keyboard and mouse, one frame at a time.
 * Construction turns the events into beginnings and endings sorted by time for each clock. A frame
 * then reads the clocks, places the nodes in the room from their tracks, applies the actions that
 * have come due, and only then sends mouse movement, finger curls and node poses, so that a change
 * made by an action shows in the same frame. Poses are held in room space and pass through
 * origin_, which a recentre moves, to become tracking poses. What an event overrides is saved
 * under its index when it begins and put back when it ends, so beginnings and endings must stay
 * paired.
 */
#include "platform/headset/ViewerScriptDriver.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/base/Log.h"
#include "platform/devices/InputDevices.h"
#include "platform/headset/HeadsetRuntime.h"
#include "platform/math/Bounds.h"
#include "platform/panels/Canvas.h"
#include "platform/panels/PanelSurface.h"
#include "platform/panels/RectTransform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RaycastHit.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/scene/World.h"

namespace Engine {

namespace {

using Kind = ViewerEvent::Kind;

// The enum values are used directly as places in the per-hand and per-node arrays.
size_t HandIndex(Handedness hand) { return static_cast<size_t>(hand); }
size_t NodeIndex(TrackedNode node) { return static_cast<size_t>(node); }

// The origin a recentre makes of the head: on the floor below it, facing its heading.
Pose RecentreOrigin(const Pose& head) {
    const Vector3 f = head.Forward();
    // Looking straight up or down leaves no heading to measure, so the yaw falls back to 0.
    // Otherwise it is the angle from +z towards +x: a forward of (1, 0, 0) gives atan2(1, 0),
    // which is 90 degrees.
    const float yaw = (std::fabs(f.x) + std::fabs(f.z) < 1e-6f) ? 0.0f : std::atan2(f.x, f.z) * Mathf::RAD2DEG;
    return {Vector3(head.position.x, 0.0f, head.position.z), Quaternion::Euler(0.0f, yaw, 0.0f)};
}

// The trigger is written as an analogue value only, the grip as a button and a full analogue value
// together, the rest as plain buttons. `value` counts for the trigger alone.
void SetButtonOf(HeadsetRuntime& rt, TrackedNode node, ViewerButton button, bool down, float value) {
    switch (button) {
        case ViewerButton::Trigger:
            rt.SetFloat(node, FloatFeature::Trigger, down ? value : 0.0f);
            break;
        case ViewerButton::Grip:
            rt.SetButton(node, ButtonFeature::GripButton, down);
            rt.SetFloat(node, FloatFeature::Grip, down ? 1.0f : 0.0f);
            break;
        case ViewerButton::Primary:
            rt.SetButton(node, ButtonFeature::PrimaryButton, down);
            break;
        case ViewerButton::Secondary:
            rt.SetButton(node, ButtonFeature::SecondaryButton, down);
            break;
        case ViewerButton::StickClick:
            rt.SetButton(node, ButtonFeature::Primary2DAxisClick, down);
            break;
        case ViewerButton::StickTouch:
            rt.SetButton(node, ButtonFeature::Primary2DAxisTouch, down);
            break;
        case ViewerButton::Menu:
            rt.SetButton(node, ButtonFeature::MenuButton, down);
            break;
    }
}

}  // namespace

ViewerScriptDriver::ViewerScriptDriver(ViewerScript script) : script_(std::move(script)) { BuildActions(); }

// The subscription made by Attach holds `this`, so it has to go before the driver does.
ViewerScriptDriver::~ViewerScriptDriver() { Detach(); }

// Actions and the per-event lists refer to events by index, so script_.events must not be
// reordered or resized after this. An event without a duration gets no ending, and what it sets
// stays until something else changes it.
void ViewerScriptDriver::BuildActions() {
    const auto& events = script_.events;
    saved_.assign(events.size(), Saved{});
    warned_.assign(events.size(), false);
    passedOver_.assign(events.size(), false);
    pointTargets_.assign(events.size(), nullptr);
    // Room for the actions of a busy frame before the first one comes.
    const size_t busy = std::min<size_t>(events.size() * 2, 32);
    // An event gives at most two actions: five events reserve 10 places, forty stop at 32. A
    // busier frame simply makes the lists grow.
    due_.reserve(busy);
    deferred_.reserve(busy);
    changedInputs_.reserve(busy);
    // Times are taken to the microsecond, so that a press ending at 1.05 + 0.1 and the next one
    // starting at 1.15 are at the same time.
    auto quantise = [](double t) { return std::round(t * 1e6) / 1e6; };
    for (size_t i = 0; i < events.size(); ++i) {
        auto& list = actions_[static_cast<size_t>(events[i].clock)];
        list.push_back({quantise(events[i].at), true, i});
        if (events[i].duration) list.push_back({quantise(events[i].at + *events[i].duration), false, i});
    }
    // By time; at equal times an ending comes before a beginning (a release, then the next press),
    // otherwise file order.
    for (auto& list : actions_)
        std::stable_sort(list.begin(), list.end(), [](const Action& a, const Action& b) {
            if (a.time != b.time) return a.time < b.time;
            return !a.begin && b.begin;
        });
}

// Detaching first keeps a second Attach from leaving two subscriptions, which would play each
// frame twice. Start comes before the subscription, so the starting input and poses are in place
// before the first frame.
void ViewerScriptDriver::Attach(World& world) {
    Detach();
    world_ = &world;
    Start();
    token_ = world.onApplyInput.Subscribe([this] { ApplyFrame(world_->GetClock().UnscaledTime()); });
}

// Clears the token and the world, so a repeated call does nothing. Buttons, poses and focus
// already written to the runtime stay as they are.
void ViewerScriptDriver::Detach() {
    if (world_ && token_) world_->onApplyInput.Unsubscribe(token_);
    token_ = 0;
    world_ = nullptr;
}

// Takes effect once in the driver's life: attaching again, even to another world, does not set the
// starting state anew. ApplyFrame calls it too, so frames can be played without Attach.
void ViewerScriptDriver::Start() {
    if (started_) return;
    started_ = true;
    HeadsetRuntime& rt = HeadsetRuntime::Current();
    if (script_.headset) HeadsetRuntime::SetModel(*script_.headset);
    ViewerEvent start;
    start.use = script_.input;
    // The start is expressed as an input event whose `sides` keeps its default of both, so
    // ApplyInput replaces whatever was connected on either side.
    start.active = start.connected = script_.input == InputUse::Controllers ? Controller::BothControllers
                                     : script_.input == InputUse::Hands     ? Controller::BothHands
                                                                            : Controller::None;
    ApplyInput(start);
    for (int n = 0; n < TRACKED_NODE_COUNT; ++n) {
        const auto& track = script_.poses[static_cast<size_t>(n)];
        // For a node without a track this is its room pose for the whole run, since ApplyFrame
        // only re-evaluates nodes that have one.
        roomPose_[static_cast<size_t>(n)] =
            track ? track->Evaluate(0.0) : ViewerScript::DefaultPose(static_cast<TrackedNode>(n));
        rt.SetNodePose(static_cast<TrackedNode>(n), TrackingPose(static_cast<TrackedNode>(n)));
    }
}

// Names the piece of state an action writes. ApplyFrame lets one action per key through in a frame
// and holds the others back. Kinds are a thousand apart and hands a hundred, so the grip (1) of
// the hand numbered 1 is 1000 + 100 + 1 = 1101.
int ViewerScriptDriver::KeyOf(const ViewerEvent& e) const {
    const int hand = static_cast<int>(e.hand);
    switch (e.kind) {
        case Kind::Press:
            return 1000 + hand * 100 + static_cast<int>(e.button);
        case Kind::Pinch:
        // Both write the strength of the same finger, so they share a key and take turns.
        case Kind::PinchStrength:
            return 2000 + hand * 100 + static_cast<int>(e.finger);
        case Kind::Stick:
            return 3000 + hand;
        case Kind::Input:
            return 4000;
        case Kind::Tracking:
            return 5000 + static_cast<int>(e.node);
        case Kind::Confidence:
            return 6000 + hand;
        case Kind::PointerPose:
            return 7000 + hand;
        case Kind::Focus:
            return 8000;
        case Kind::Presence:
            return 9000;
        case Kind::Recentre:
            return 10000;
        case Kind::Point:
            return 11000 + static_cast<int>(e.node);
        case Kind::Drag:  // aims the hand as a point does, and holds its pointing button
            return 11000 + static_cast<int>(NodeOf(e.hand));
        case Kind::Key:
            return 12000 + static_cast<int>(e.key);
        case Kind::MouseButton:
            return 13000 + static_cast<int>(e.mouseButton);
        case Kind::HandPose:
            return 14000 + hand;
        case Kind::MouseMove:  // movements add up; they never wait for each other
        case Kind::RaiseHands:
        case Kind::LowerHands:
            return -1;
    }
    return 0;
}

void ViewerScriptDriver::ApplyFrame(double runTime) {
    Start();
    HeadsetRuntime& rt = HeadsetRuntime::Current();

    // Where a leap landed this frame: what begins on the story clock before it is passed over.
    double landing = -std::numeric_limits<double>::infinity();
    // storyNow_ says whether the story clock gave a time in this very frame, while storyTime_
    // keeps the last time it gave. Tracks and curls on that clock therefore rest where they were
    // while it has none.
    storyNow_ = false;
    if (storyClock_) {
        const double story = storyClock_();
        if (storyLeaps_) {
            const StoryLeaps leaps = storyLeaps_();
            // A leap is noticed by its count, not by a jump in time, so a leap to nearly the same
            // moment is seen too. If several happened since the last frame, only the last
            // destination matters.
            if (leaps.count != leaps_) {
                leapPending_ = true;
                leapTo_ = leaps.to;
            }
            leaps_ = leaps.count;
        }
        // A leap stays pending through frames in which the story has no time and lands in the
        // first one that has. Landing at 30 with the clock already at 30.02, a beginning at 29 is
        // passed over, while those at 30 and 30.01 are still played.
        if (std::isfinite(story)) {
            storyTime_ = story;
            storyNow_ = true;
            // The story may have played on a little from where the leap set it before it is read.
            if (leapPending_ && std::isfinite(leapTo_)) landing = std::round(leapTo_ * 1e6) / 1e6;
            leapPending_ = false;
        }
    } else if (!warnedStoryClock_ && script_.UsesStoryClock()) {
        warnedStoryClock_ = true;
        Log::Warning(
            "{0}: parts of this viewer script are keyed to the story clock, but no story clock is set; they wait",
            script_.file);
    }

    menuNow_ = false;
    if (menuClock_) {
        const double menu = menuClock_();
        if (std::isfinite(menu)) {
            menuTime_ = menu;
            menuNow_ = true;
        }
    } else if (!warnedMenuClock_ && script_.UsesClock(ViewerClock::Menu)) {
        warnedMenuClock_ = true;
        Log::Warning(
            "{0}: parts of this viewer script are keyed to the menu clock, but no menu clock is set; they wait",
            script_.file);
    }

    // Kept for Point and MoveFinger, which run later in the frame and are not handed the time.
    runTime_ = runTime;
    // Head first: a raise in this frame goes before the head as it is now.
    for (int n = 0; n < TRACKED_NODE_COUNT; ++n) {
        const auto& track = script_.poses[static_cast<size_t>(n)];
        if (!track) continue;
        const double t = ClockTime(track->clock, runTime);
        // Must come before the aiming below, or gestures the story leapt over would be aimed
        // although they are never meant to start.
        if (track->clock == ViewerClock::Story) PassOverGestures(static_cast<TrackedNode>(n), landing);
        // ClockTime gives 0 for a clock that has not had a time yet. Without this check, gestures
        // at 0 would be aimed before their clock has started, at objects that may not be there.
        if (track->clock == ViewerClock::Run || (track->clock == ViewerClock::Story ? storyTime_ : menuTime_))
            AimDueGestures(static_cast<TrackedNode>(n), t);
        roomPose_[static_cast<size_t>(n)] = track->Evaluate(t);
    }

    // The lists are members that keep their storage, so frames with events allocate nothing.
    std::vector<Action>& due = due_;
    due.clear();
    // Actions held back in the last frame come first, ahead of newer ones. As `due` was just
    // emptied, the swap also leaves deferred_ empty, ready for this frame.
    due.swap(deferred_);
    auto collect = [&](ViewerClock clock, double time, double passOverBefore) {
        const double now = std::round(time * 1e6) / 1e6;  // as the action times are
        auto& list = actions_[static_cast<size_t>(clock)];
        size_t& next = next_[static_cast<size_t>(clock)];
        // The place in the list only moves forward, so a clock that goes back does not play an
        // event twice.
        for (; next < list.size() && list[next].time <= now; ++next) {
            const Action& a = list[next];
            // Passing over a beginning also drops its ending, which would otherwise restore a
            // value that was never saved. With a leap from 10 to 30, a press from 20 to 35 is
            // skipped entirely, but one held from 9 to 14 is still released: its beginning was
            // played, and an ending alone is never a reason to pass over.
            if (a.time < passOverBefore && a.begin) passedOver_[a.event] = true;
            if (passedOver_[a.event]) continue;
            due.push_back(a);
        }
    };
    collect(ViewerClock::Run, runTime, -std::numeric_limits<double>::infinity());
    if (storyTime_ && storyClock_) collect(ViewerClock::Story, *storyTime_, landing);
    if (menuTime_ && menuClock_) collect(ViewerClock::Menu, *menuTime_, -std::numeric_limits<double>::infinity());

    std::vector<int>& changed = changedInputs_;  // a frame changes few inputs: a list is enough
    changed.clear();
    for (const Action& a : due) {
        const int key = KeyOf(script_.events[a.event]);
        // Two changes to the same input in one frame would hide the first from the application.
        // When a press ends at 1.15 and the next begins at 1.15, the release is applied now and
        // the press in the next frame. Further actions with that key are held back too, which
        // keeps their order. The key -1 is exempt.
        if (key >= 0 && std::find(changed.begin(), changed.end(), key) != changed.end()) {
            deferred_.push_back(a);
            continue;
        }
        changed.push_back(key);
        Apply(a);
    }
    // Runs after the actions, so a movement that began in this frame already gives its first
    // share, and one that ended gives its remainder.
    Move(runTime);
    for (Handedness hand : {Handedness::Left, Handedness::Right})
        for (int f = 0; f < HAND_FINGER_COUNT; ++f)
            rt.SetFingerCurl(hand, static_cast<HandFinger>(f),
                             CurlAt(fingers_[HandIndex(hand)][static_cast<size_t>(f)], runTime));

    for (int n = 0; n < TRACKED_NODE_COUNT; ++n) {
        const auto node = static_cast<TrackedNode>(n);
        // Computed afresh for tracked and trackless nodes alike, because a recentre among this
        // frame's actions moves origin_ and with it the tracking pose of each node.
        Pose pose = TrackingPose(node);
        // Turns only the copy that is sent. roomPose_ keeps what the track says, so the node
        // returns to it once the pointing ends.
        if (pointing_[static_cast<size_t>(n)]) Point(node, pose);
        rt.SetNodePose(node, pose);
    }
    // Sent after the poses, so whoever hears of the recentre finds them already measured from the
    // new origin.
    for (; pendingRecentres_ > 0; --pendingRecentres_) rt.NotifyRecentred(origin_);
    ++frames_;
}

// Expresses the room pose relative to the last recentre. With an origin at (1, 0, 2) and no yaw, a
// head at (1, 1.6, 2) in the room is at (0, 1.6, 0) in tracking space.
Pose ViewerScriptDriver::TrackingPose(TrackedNode node) const {
    return Pose::Compose(Pose::Inverse(origin_), roomPose_[NodeIndex(node)]);
}

void ViewerScriptDriver::ApplyInput(const ViewerEvent& e) {
    HeadsetRuntime& rt = HeadsetRuntime::Current();
    const Controller before = rt.GetConnectedControllers();
    const Controller kept = ~e.sides;  // the sides this input leaves as they are
    rt.SetControllers((rt.GetActiveControllers() & kept) | e.active, (before & kept) | e.connected);
    const Controller after = rt.GetConnectedControllers();
    for (Handedness hand : {Handedness::Left, Handedness::Right}) {
        // The comparison is of connected devices, not active ones: switching between two that both
        // stay connected leaves held buttons and pinches alone.
        if ((before & SideOf(hand)) == (after & SideOf(hand))) continue;
        // Another device at this side: nothing is held on it yet.
        rt.ClearFeatures(NodeOf(hand));
        rt.ClearPinches(hand);
        // The driver's own record has to be cleared along with the runtime's. A finger still
        // marked as pinching would keep later pinchStrength events from reaching the runtime.
        pinching_[HandIndex(hand)] = {};
        stick_[HandIndex(hand)] = Vector2::Zero();
        // Resting strengths belong to the script rather than to the device, so they outlast the
        // change and are sent again.
        for (int f = 0; f < HAND_FINGER_COUNT; ++f)
            rt.SetPinchStrength(hand, static_cast<HandFinger>(f),
                                restingStrength_[HandIndex(hand)][static_cast<size_t>(f)]);
    }
}

// A beginning writes the event's value; an ending releases the input or restores what was in force
// when that event began. A stick at (0, 0) pushed to (0, 1) for a second goes back to (0, 0).
void ViewerScriptDriver::Apply(const Action& action) {
    HeadsetRuntime& rt = HeadsetRuntime::Current();
    const ViewerEvent& e = script_.events[action.event];
    Saved& saved = saved_[action.event];
    const bool begin = action.begin;
    const size_t h = HandIndex(e.hand);
    switch (e.kind) {
        case Kind::Press:
            SetButtonOf(rt, NodeOf(e.hand), e.button, begin, e.value);
            break;
        case Kind::Pinch: {
            const auto f = static_cast<size_t>(e.finger);
            pinching_[h][f] = begin;
            rt.SetPinch(e.hand, e.finger, begin);
            // A released finger falls back to its resting strength, which need not be 0 if a
            // pinchStrength event has set one.
            rt.SetPinchStrength(e.hand, e.finger, begin ? e.strength : restingStrength_[h][f]);
            break;
        }
        case Kind::PinchStrength: {
            const auto f = static_cast<size_t>(e.finger);
            if (begin) saved.strength = restingStrength_[h][f];
            restingStrength_[h][f] = begin ? e.strength : saved.strength;
            // While the finger pinches, the pinch decides the strength. A resting strength of 0.3
            // set meanwhile is only stored, and shows when the pinch is released.
            if (!pinching_[h][f]) rt.SetPinchStrength(e.hand, e.finger, restingStrength_[h][f]);
            break;
        }
        case Kind::Stick:
            if (begin) saved.stick = stick_[h];
            stick_[h] = begin ? e.stick : saved.stick;
            rt.SetAxis(NodeOf(e.hand), AxisFeature::Primary2DAxis, stick_[h]);
            break;
        case Kind::Input:
            ApplyInput(e);
            break;
        case Kind::Tracking: {
            const size_t n = NodeIndex(e.node);
            if (begin) saved.a = tracked_[n];
            tracked_[n] = begin ? e.flag : saved.a;
            rt.SetNodeTracked(e.node, tracked_[n]);
            break;
        }
        case Kind::Confidence:
            if (begin) saved.confidence = confidence_[h];
            confidence_[h] = begin ? e.confidence : saved.confidence;
            rt.SetHandConfidence(e.hand, confidence_[h]);
            break;
        case Kind::PointerPose:
            if (begin) saved.a = pointerValid_[h];
            pointerValid_[h] = begin ? e.flag : saved.a;
            rt.SetPointerPoseValid(e.hand, pointerValid_[h]);
            break;
        case Kind::Focus:
            // Both values are read, but only those the event names are written, at its beginning
            // and at its end. Focus of the other sort is left to whoever changes it meanwhile.
            if (begin) {
                saved.a = rt.HasInputFocus();
                saved.b = rt.HasVrFocus();
            }
            if (e.inputFocus) rt.SetInputFocus(begin ? *e.inputFocus : saved.a);
            if (e.vrFocus) rt.SetVrFocus(begin ? *e.vrFocus : saved.b);
            break;
        case Kind::Presence:
            if (begin) {
                saved.a = rt.IsUserPresent();
                saved.b = rt.IsHeadsetPresent();
            }
            if (e.userPresent) rt.SetUserPresent(begin ? *e.userPresent : saved.a);
            if (e.headsetPresent) rt.SetHeadsetPresent(begin ? *e.headsetPresent : saved.b);
            break;
        case Kind::Recentre:
            // Uses the head's room pose of this frame, as the tracks were evaluated before the
            // actions. Room poses themselves do not move; only their tracking poses do.
            origin_ = RecentreOrigin(roomPose_[NodeIndex(TrackedNode::Head)]);
            ++pendingRecentres_;
            break;
        case Kind::Point: {
            // The latest beginning takes the node over, and an ending frees it only if it still
            // holds it. With one point from 1 to 5 and another from 2 to 3, the second aims the
            // node until 3; then the node follows its track, and the ending at 5 changes nothing.
            auto& slot = pointing_[NodeIndex(e.node)];
            if (begin) slot = action.event;
            else if (slot == action.event) slot.reset();
            break;
        }
        case Kind::Drag: {
            auto& slot = pointing_[NodeIndex(NodeOf(e.hand))];
            if (begin) {
                slot = action.event;
                // Forgets the earlier start, so that the first Point of this drag fixes a new one.
                saved.anchor = {};
                // The pointing button of what the hand is now: a tracked hand pinches, a controller pulls
                // its trigger.
                saved.a = (rt.GetActiveControllers() & TrackedHandOf(e.hand)) != Controller::None;
            } else if (slot == action.event) {
                slot.reset();
            }
            // Decided when the drag began and reused at its end, so the release goes to the same
            // kind of input that was pressed, even if the hand has changed device in between.
            if (saved.a) {
                pinching_[h][static_cast<size_t>(HandFinger::Index)] = begin;
                rt.SetPinch(e.hand, HandFinger::Index, begin);
                rt.SetPinchStrength(e.hand, HandFinger::Index,
                                    begin ? 1.0f : restingStrength_[h][static_cast<size_t>(HandFinger::Index)]);
            } else {
                SetButtonOf(rt, NodeOf(e.hand), ViewerButton::Trigger, begin, 1.0f);
            }
            break;
        }
        case Kind::HandPose:
            for (size_t f = 0; f < HAND_FINGER_COUNT; ++f) {
                if (!e.curls[f]) continue;
                // Saves the curl the finger was heading for, not the one it has now. A pose that
                // begins halfway through another move then returns to that move's goal rather than
                // to a half-closed finger.
                if (begin) saved.curls[f] = fingers_[h][f].to;
                // The move starts at the action's own time, not the frame's, so its course does
                // not depend on when frames fall.
                MoveFinger(e.hand, static_cast<HandFinger>(f), begin ? *e.curls[f] : saved.curls[f], action.time,
                           e.transition, e.clock);
            }
            break;
        case Kind::RaiseHands:
        case Kind::LowerHands:
            break;  // gestures of the hands' tracks
        case Kind::Key:
            InputDevices::Current().SetKey(e.key, begin);
            break;
        case Kind::MouseButton:
            InputDevices::Current().SetMouseButton(e.mouseButton, begin);
            break;
        case Kind::MouseMove:
            // Without a duration the movement counts as ended at once, and Move gives the whole of
            // it in this frame.
            if (begin) {
                moving_.push_back({action.event, 0.0, !e.duration.has_value()});
            } else {
                // Only marked here, not removed: Move still owes the part not yet given.
                for (Movement& m : moving_)
                    if (m.event == action.event) m.ended = true;
            }
            break;
    }
}

// Gives the difference between the share due by now and the share already given, so the total is
// the same at any frame rate. For a delta of (12, -3) from 10.2 over 0.5 s, a frame at 10.3 gives
// a share of 0.2, or (2.4, -0.6), and one at 10.45 adds 0.3, or (3.6, -0.9).
void ViewerScriptDriver::Move(double runTime) {
    if (moving_.empty()) return;
    InputDevices& devices = InputDevices::Current();
    for (Movement& m : moving_) {
        const ViewerEvent& e = script_.events[m.event];
        double share = 1.0;
        if (!m.ended) {
            const double now = e.clock == ViewerClock::Run     ? runTime
                               : e.clock == ViewerClock::Story ? storyTime_.value_or(e.at)
                                                               : menuTime_.value_or(e.at);
            // The duration can be read here because a movement without one is marked as ended from
            // the start. A clock that has had no time stands in as e.at, which makes the share 0.
            share = std::clamp((now - e.at) / *e.duration, 0.0, 1.0);
        }
        if (share <= m.given) continue;  // a clock going back gives nothing back
        devices.AddMouseMovement(e.mouseDelta * static_cast<float>(share - m.given));
        m.given = share;
    }
    std::erase_if(moving_, [](const Movement& m) { return m.given >= 1.0; });
}

// Turns the pose, given in tracking space, towards the event's target and leaves its position
// alone. Needs pointing_ to hold an event for the node, which the caller checks.
void ViewerScriptDriver::Point(TrackedNode node, Pose& pose) {
    const size_t index = *pointing_[NodeIndex(node)];
    const ViewerEvent& e = script_.events[index];
    // While its clock has no time (the story during a jump or in the menu, the menu during the
    // story), what it aims at may be gone: it rests.
    if (!ClockNow(e.clock)) return;
    // Found by its path once (and again while it is missing or after it is gone), not every frame.
    GameObject* target = pointTargets_[index].Get();
    if (!target && world_) {
        target = world_->Find(e.target);
        pointTargets_[index] = target;
    }
    if (!target) {
        // The search goes on in later frames, but the warning is given once per event, so a
        // missing object does not fill the log.
        if (!warned_[index]) {
            warned_[index] = true;
            Log::Warning("{0}: {1}: no object \"{2}\" to point at; the {3} keeps its pose", script_.file, e.pointer,
                         e.target, ToString(node));
        }
        return;
    }
    Vector3 local = AimPoint(*target);
    if (e.kind == Kind::Drag) {
        const double now = ClockTime(e.clock, runTime_);
        // Eased over the duration: halfway through, a drag of 0.4 m has moved 0.2 m. Without a
        // duration the full distance applies at once.
        const float share = e.duration && *e.duration > 0.0
                                ? Mathf::SmoothStep(0.0f, 1.0f, static_cast<float>((now - e.at) / *e.duration))
                                : 1.0f;
        local = AimPoint(*target, e.dragDistance * share, &saved_[index].anchor);
    }
    // The aim point is in world space and the pose in tracking space, so the point is brought over
    // before they are compared. With no tracking space set, the two are taken as the same.
    if (const Transform* space = trackingSpace_ ? trackingSpace_() : nullptr)
        local = Pose{space->Position(), space->Rotation()}.InverseTransformPoint(local);
    const Vector3 direction = local - pose.position;
    // Within a hundredth of a millimetre of the target there is no usable direction, so the
    // rotation is kept.
    if (direction.SqrMagnitude() > 1e-10f) pose.rotation = Quaternion::LookRotation(direction, Vector3::Up());
}

Vector3 ViewerScriptDriver::AimPoint(const GameObject& target, const Vector2& across, DragAnchor* anchor) {
    // An element of a panel: the centre of its rectangle where the panel stands (bent, if curved),
    // moved across the panel by `across` metres along its surface. A drag keeps to where it began:
    // what it drags moves under it.
    if (const RectTransform* rect = target.GetComponent<RectTransform>())
        if (const Canvas* canvas = target.GetComponentInParent<Canvas>(true)) {
            // Rectangle, scale and surface are all taken from the root canvas, so that an element
            // of a nested canvas is measured in the same panel units.
            const Canvas* root = canvas->RootCanvas();
            const Vector3 scale = root->GetTransform()->LossyScale();
            Vector2 at = PanelSurface::PanelRect(*root, *rect).Center();
            if (anchor) {
                if (!anchor->set) *anchor = {true, at, {}};
                at = anchor->panel;
            }
            // Turns metres into panel units: at a scale of 0.001, 0.2 m is 200 units. An axis with
            // a scale of 0 is left unmoved instead of dividing by it.
            if (scale.x != 0.0f) at.x += across.x / scale.x;
            if (scale.y != 0.0f) at.y += across.y / scale.y;
            return PanelSurface::PanelToWorld(*root, at);
        }
    // Objects outside a panel move along their own right and up axes. The anchor holds the
    // starting position only; the axes are read anew in each call.
    const Transform* t = target.GetTransform();
    Vector3 from = t->Position();
    if (anchor) {
        if (!anchor->set) *anchor = {true, {}, from};
        from = anchor->world;
    }
    return from + t->Right() * across.x + t->Up() * across.y;
}

Pose ViewerScriptDriver::TrackingSpacePose() const {
    const Transform* space = trackingSpace_ ? trackingSpace_() : nullptr;
    return space ? Pose{space->Position(), space->Rotation()} : Pose::Identity();
}

// Goes from the room through the recentre origin into tracking space, then through the tracking
// space into the world. WorldToRoom undoes the two steps in the opposite order, so a change to one
// needs the same change in the other.
Vector3 ViewerScriptDriver::RoomToWorld(const Vector3& room) const {
    return TrackingSpacePose().TransformPoint(Pose::Inverse(origin_).TransformPoint(room));
}

Vector3 ViewerScriptDriver::WorldToRoom(const Vector3& world) const {
    return origin_.TransformPoint(TrackingSpacePose().InverseTransformPoint(world));
}

// Moves the same place in the list that AimDueGestures uses, so the gestures skipped here are
// never aimed. One starting exactly at `before` is kept, and minus infinity skips none. The node
// must have a track.
void ViewerScriptDriver::PassOverGestures(TrackedNode node, double before) {
    const ViewerPoseTrack& track = *script_.poses[NodeIndex(node)];
    size_t& next = nextAim_[NodeIndex(node)];
    while (next < track.gestures.size() && track.gestures[next].at < before) ++next;
}

// Each gesture is aimed at most once, when its start is reached. A target that moves afterwards is
// not followed.
void ViewerScriptDriver::AimDueGestures(TrackedNode node, double time) {
    const ViewerPoseTrack& track = *script_.poses[NodeIndex(node)];
    size_t& next = nextAim_[NodeIndex(node)];
    for (; next < track.gestures.size() && track.gestures[next].at <= time; ++next)
        if (track.gestures[next].NeedsAim()) Aim(node, next);
}

namespace {

// The colliders that stand for an object: its own and its children's, while they take part in physics.
template <class F>
void EachCollider(const GameObject& object, F&& f) {
    for (Collider* c : object.GetComponentsInChildren<Collider>())
        if (c->IsInPhysicsScene()) f(*c);
}

// The centre of the box around the colliders together, which may lie in none of them: boxes from 0
// to 1 and from 3 to 4 along x give 2. Without colliders it is the object's position.
Vector3 ObjectCentre(const GameObject& object) {
    std::optional<Bounds> box;
    EachCollider(object, [&](const Collider& c) {
        if (box) box->Encapsulate(c.GetBounds());
        else box = c.GetBounds();
    });
    return box ? box->center : object.GetTransform()->Position();
}

// Where the way from `from` to `point` first meets the object's colliders; `point` when it meets
// none of them (no colliders, or `from` already inside one).
Vector3 SurfaceOnTheWay(const GameObject& object, const Vector3& from, const Vector3& point) {
    const Vector3 way = point - from;
    const float length = way.Magnitude();
    // Too short a way has no direction, and dividing by its length would spoil the ray.
    if (length < 1e-6f) return point;
    const Ray ray(from, way / length);
    Vector3 nearest = point;
    float best = length;
    EachCollider(object, [&](const Collider& c) {
        RaycastHit hit;
        // `best` also limits the ray, so after a hit at 0.3 m the remaining colliders count only
        // if they are nearer than that.
        if (c.Raycast(ray, hit, best) && hit.distance < best) {
            best = hit.distance;
            nearest = hit.point;
        }
    });
    return nearest;
}

}  // namespace

void ViewerScriptDriver::Aim(TrackedNode node, size_t gesture) {
    ViewerPoseTrack& track = *script_.poses[NodeIndex(node)];
    const ViewerGesture& g = track.gestures[gesture];
    if (g.kind == ViewerGesture::Kind::Raise || g.kind == ViewerGesture::Kind::Lower) {
        const Handedness hand = HandOf(node).value_or(Handedness::Right);
        // This is the head's pose of the current frame only because the loop in ApplyFrame reaches
        // the head before the hands.
        const Pose& head = roomPose_[NodeIndex(TrackedNode::Head)];
        track.Resolve(gesture, g.kind == ViewerGesture::Kind::Raise ? ViewerScript::RaisedPose(hand, head)
                                                                    : ViewerScript::LoweredPose(hand, head));
        return;
    }
    const GameObject* object = world_ ? world_->Find(g.target) : nullptr;
    // Also the case when the driver is attached to no world. The gesture is not tried again, since
    // the caller moves on to the next one.
    if (!object) {
        Log::Error("{0}: {1}: no object \"{2}\" to aim the {3} at; the {4} keeps its pose", script_.file, g.pointer,
                   g.target, ToString(g.kind), ToString(node));
        return;
    }
    const Transform* t = object->GetTransform();
    // The offset turns with the target but does not grow with its scale.
    Vector3 point = ObjectCentre(*object) + t->Rotation() * g.targetOffset;
    if (g.kind == ViewerGesture::Kind::Touch && g.contact == ViewerGesture::Contact::Surface)
        point = SurfaceOnTheWay(*object, RoomToWorld(track.TracedStart(gesture)), point);
    track.Resolve(gesture, {WorldToRoom(point), Quaternion::Identity()});
}

// A clock that has never had a time reads as 0 here. Callers for whom that differs from a real 0
// check storyTime_, menuTime_ or ClockNow first.
double ViewerScriptDriver::ClockTime(ViewerClock clock, double runTime) const {
    switch (clock) {
        case ViewerClock::Story:
            return storyTime_.value_or(0.0);
        case ViewerClock::Menu:
            return menuTime_.value_or(0.0);
        case ViewerClock::Run:
            break;
    }
    return runTime;
}

bool ViewerScriptDriver::ClockNow(ViewerClock clock) const {
    switch (clock) {
        case ViewerClock::Story:
            return storyNow_;
        case ViewerClock::Menu:
            return menuNow_;
        case ViewerClock::Run:
            break;
    }
    return true;
}

float ViewerScriptDriver::CurlAt(const FingerMove& move, double runTime) const {
    // A move without length is already at its goal, and the division below needs a length above 0.
    if (move.length <= 0.0) return move.to;
    // Before its start a move gives `from`, after its end `to`. From 0 to 1, starting at 2 and
    // lasting 0.2, the curl at 2.1 is halfway, 0.5.
    const double s = (ClockTime(move.clock, runTime) - move.start) / move.length;
    return Mathf::Lerp(move.from, move.to, Mathf::SmoothStep(0.0f, 1.0f, static_cast<float>(std::clamp(s, 0.0, 1.0))));
}

void ViewerScriptDriver::MoveFinger(Handedness hand, HandFinger finger, float to, double start, double length,
                                    ViewerClock clock) {
    FingerMove& move = fingers_[HandIndex(hand)][static_cast<size_t>(finger)];
    // The present curl is worked out from the old move before that is overwritten, so a move that
    // interrupts another carries on from where the finger is, without a jump.
    move = {CurlAt(move, runTime_), to, start, length, clock};
}

}  // namespace Engine
