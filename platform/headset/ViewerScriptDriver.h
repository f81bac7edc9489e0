// ViewerScriptDriver: plays a ViewerScript into the current headset runtime, once per frame at the
// world's "apply the viewer to the headset" stage (Attach subscribes it), before anything reads
// input that frame.
//
// What it promises:
//  - Start (Attach calls it) applies the script's headset model when it names one, the input in use
//    at start (both sides) and the poses at time 0. A caller whose own model choice should win sets
//    the model after Start.
//  - Every frame, each node's pose is its track evaluated at its clock's time (the default pose
//    without a track), expressed in tracking space: relative to the last recentre's origin.
//  - An event fires in the first frame whose clock reads at least its time; each fires once per run
//    (a story clock going back does not fire it again). Run time is the world's unscaled time since
//    start; story time comes from SetStoryClock's callback each frame, where a non-finite value
//    means "no story time now" (story-keyed events wait, story-keyed tracks keep their last time,
//    story-keyed points and drags rest). The menu clock (SetMenuClock) works the same way: menu-
//    keyed events wait while there is no menu, and menu-keyed points rest.
//  - A leap of the story (SetStoryLeaps' count changes: the story was set to a time, at a start at
//    an offset or a jump, rather than played there) passes over what it skipped: at the first story
//    time after it, story-keyed events and aimed gestures that begin before the time it set do not
//    fire and are not aimed (nor do the ends of those events), while the ends of events begun
//    before the leap still come, so what they changed goes back. A story played there (also fast)
//    fires all.
//  - Events with a duration end the same way at time + duration, restoring what they changed
//    (a press releases; focus, presence, tracking, confidence, pointer validity, stick and pinch
//    strength go back to their value from before the event).
//  - Each input (a button of a hand, a finger's pinch, a stick, focus, …) changes at most once per
//    frame: a change due in a frame where that input already changed waits for the next frame,
//    so the per-frame refresh sees every press and every release, however short.
//  - A recentre makes the head's position on the floor and its heading the new tracking origin and
//    raises the runtime's recentre notification after this frame's poses are in place.
//  - Keyboard and mouse events drive the current InputDevices: key and mouseButton hold for their
//    duration (each key and each mouse button is an input of its own, as above); mouseMove spreads
//    its delta over its duration in proportion to the time its clock passes in each frame (without
//    a duration, all in the frame it fires), so the axes of its frames add up to the delta; a clock
//    that jumps ahead delivers the part it skipped in that frame, one going back delivers nothing.
//  - Point turns the node to face the object at the target path (found in the attached world; its
//    world position is taken into tracking space through SetTrackingSpace's transform, the identity
//    without one) for the event's duration; a missing object is reported once and not pointed at.
//    The object is looked up by its path when the pointing starts, and again only while none is
//    found or after the one found is gone, so a frame of pointing allocates nothing. An element of
//    an interface panel (a RectTransform under a Canvas) is aimed at the centre of its rectangle
//    where its panel stands, bent onto the cylinder of a curved panel.
//  - Drag aims the hand as Point does and holds its pointing button for the duration (the index
//    pinch of a tracked hand, the trigger of a controller, chosen when it starts); the aim slides,
//    easing in and out, by the distance (metres along the panel: x right, y up) from the element's
//    centre where it was when the drag began (what the drag moves does not pull the aim along); an
//    object that is not on a panel slides along its own right and up axes.
//  - Aimed gestures get their aim in the first frame whose clock reads at least their start (a
//    story track's only once the story clock has a value), in order, each once: the object at the
//    target path, found in the world as Point finds it, is taken into room space through the same
//    tracking space and the last recentre's origin. Its point is the centre of its colliders'
//    bounds (its own and its children's, those taking part in physics), else its position, moved
//    by the gesture's offset in the object's axes; a touch of the surface stops where the way from
//    the traced point to that point first meets one of those colliders. A raise or a lower takes
//    the head's pose of that frame. An object that is not there is reported once (an error naming
//    the script, the gesture and the path); the node keeps its pose for the gesture's time.
//  - Hand poses move each finger's curl to its new value over the event's transition (eased in
//    and out), and back to the value from before the event at its end when it has a duration;
//    the runtime bends the bones of the tracked hand by them (and by the pinches).
//  - Input sets the active and connected sets; given side by side, it changes only the sides it
//    names.
// Main thread only. Detach (or destroy the driver) before the world goes.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/base/Event.h"
#include "platform/headset/ViewerScript.h"
#include "platform/scene/Ref.h"

namespace Engine {

class GameObject;
class Transform;
class World;

class ViewerScriptDriver {
public:
    explicit ViewerScriptDriver(ViewerScript script);
    ~ViewerScriptDriver();
    ViewerScriptDriver(const ViewerScriptDriver&) = delete;
    ViewerScriptDriver& operator=(const ViewerScriptDriver&) = delete;

    // Starts and subscribes to the world's input stage; ApplyFrame then runs once per frame.
    void Attach(World& world);
    void Detach();

    void SetStoryClock(std::function<double()> storyTime) { storyClock_ = std::move(storyTime); }
    // Seconds the main menu has been shown in the run (it stands still outside the menu); not a
    // finite number while there is no menu: menu-keyed events wait and menu-keyed points rest.
    void SetMenuClock(std::function<double()> menuTime) { menuClock_ = std::move(menuTime); }
    // The story's leaps so far (see the top): how many, and the story time the last one set. Read
    // every frame.
    struct StoryLeaps {
        uint64_t count = 0;
        double to = 0.0;
    };
    void SetStoryLeaps(std::function<StoryLeaps()> leaps) { storyLeaps_ = std::move(leaps); }
    void SetTrackingSpace(std::function<const Transform*()> trackingSpace) {
        trackingSpace_ = std::move(trackingSpace);
    }

    void Start();
    // One frame of the script at run time `runTime` (seconds since start, unscaled).
    void ApplyFrame(double runTime);

    const ViewerScript& Script() const { return script_; }
    int64_t FramesApplied() const { return frames_; }
    // The room pose that tracking space is relative to (the identity until the first recentre).
    Pose TrackingOrigin() const { return origin_; }

private:
    struct Action {
        double time = 0.0;
        bool begin = true;
        size_t event = 0;
    };
    // Where a drag began: on its panel, or in the world for an object on none.
    struct DragAnchor {
        bool set = false;
        Vector2 panel;
        Vector3 world;
    };
    struct Saved {
        DragAnchor anchor;
        bool a = false, b = false;
        float strength = 0.0f;
        Vector2 stick;
        TrackingConfidence confidence = TrackingConfidence::High;
        std::array<float, HAND_FINGER_COUNT> curls{};
    };
    // A finger's curl on its way from one value to another, over `length` seconds of `clock` from `start`.
    struct FingerMove {
        float from = 0.0f, to = 0.0f;
        double start = 0.0, length = 0.0;
        ViewerClock clock = ViewerClock::Run;
    };

    void BuildActions();
    void Apply(const Action& action);
    void ApplyInput(const ViewerEvent& e);
    int KeyOf(const ViewerEvent& e) const;
    Pose TrackingPose(TrackedNode node) const;
    void Point(TrackedNode node, Pose& pose);
    // The tracking space's world pose (the identity without one).
    Pose TrackingSpacePose() const;
    Vector3 RoomToWorld(const Vector3& room) const;
    Vector3 WorldToRoom(const Vector3& world) const;
    void AimDueGestures(TrackedNode node, double time);
    // Leaves the node's gestures that begin before `before` unaimed for good (a leap passed them).
    void PassOverGestures(TrackedNode node, double before);
    void Aim(TrackedNode node, size_t gesture);
    // Where a point or drag aims at an object (see the top), moved `across` metres over its panel.
    static Vector3 AimPoint(const GameObject& target, const Vector2& across = {}, DragAnchor* anchor = nullptr);
    double ClockTime(ViewerClock clock, double runTime) const;
    // Whether the clock has a time this frame (the run clock always has).
    bool ClockNow(ViewerClock clock) const;
    float CurlAt(const FingerMove& move, double runTime) const;
    void MoveFinger(Handedness hand, HandFinger finger, float to, double start, double length, ViewerClock clock);

    ViewerScript script_;
    World* world_ = nullptr;
    EventToken token_ = 0;
    std::function<double()> storyClock_;
    std::function<StoryLeaps()> storyLeaps_;
    std::function<double()> menuClock_;
    std::optional<double> menuTime_;
    bool menuNow_ = false;  // the menu clock has a value this frame
    bool warnedMenuClock_ = false;
    uint64_t leaps_ = 0;        // the count last read
    bool leapPending_ = false;  // a leap whose landing (the next story time) has not come yet
    double leapTo_ = 0.0;       // where the last leap set the story
    bool storyNow_ = false;     // the story clock has a value this frame
    std::function<const Transform*()> trackingSpace_;
    bool started_ = false;
    bool warnedStoryClock_ = false;
    int64_t frames_ = 0;

    std::array<std::vector<Action>, VIEWER_CLOCK_COUNT> actions_;  // by clock, in firing order
    std::array<size_t, VIEWER_CLOCK_COUNT> next_{};
    std::vector<Action> deferred_;
    std::vector<Action> due_;                    // this frame's actions (kept for its storage)
    std::vector<int> changedInputs_;             // the inputs this frame's actions changed (likewise)
    std::vector<Saved> saved_;                   // by event
    std::vector<bool> warned_;                   // by event: a missing point target was reported
    std::vector<bool> passedOver_;               // by event: a leap skipped its beginning
    std::vector<Ref<GameObject>> pointTargets_;  // by event: the object found for its path

    std::optional<double> storyTime_;
    std::array<Pose, TRACKED_NODE_COUNT> roomPose_{};
    Pose origin_;
    int pendingRecentres_ = 0;

    std::array<bool, TRACKED_NODE_COUNT> tracked_{true, true, true};
    std::array<TrackingConfidence, 2> confidence_{TrackingConfidence::High, TrackingConfidence::High};
    std::array<bool, 2> pointerValid_{true, true};
    std::array<std::array<bool, HAND_FINGER_COUNT>, 2> pinching_{};
    std::array<std::array<float, HAND_FINGER_COUNT>, 2> restingStrength_{};
    std::array<Vector2, 2> stick_{};
    std::array<std::optional<size_t>, TRACKED_NODE_COUNT> pointing_{};
    std::array<size_t, TRACKED_NODE_COUNT> nextAim_{};  // by node: the first gesture not yet looked at for its aim
    std::array<std::array<FingerMove, HAND_FINGER_COUNT>, 2> fingers_{};
    double runTime_ = 0.0;  // of the frame being applied

    // Mouse movements under way: the event, the share of its delta given so far, and whether its
    // end has come.
    struct Movement {
        size_t event = 0;
        double given = 0.0;
        bool ended = false;
    };
    std::vector<Movement> moving_;
    void Move(double runTime);
};

}  // namespace Engine
