// ViewerPoseTrack: how one body node of a scripted viewer moves, as a pure function of its clock's
// time: position keys and rotation keys, each channel interpolated on its own, and gestures that
// take the node over for a while.
//  - Keys are in time order (equal times make a jump: the later key counts from that time on).
//    Before the first key the channel holds the first key, after the last the last; a channel
//    without keys holds defaultPose's value.
//  - Position: Linear interpolates straight between keys; Smooth runs a cubic through the keys
//    whose velocity at an inner key follows its neighbours (at the first and last key it is zero).
//    Rotation: slerp between neighbouring keys at a steady rate, in both modes.
//  - Gestures do not overlap. While one runs it alone sets the pose; it starts from the pose the
//    track has at its start time (its reference) and keeps the reference rotation (Hold keeps
//    the whole reference pose; Raise and Lower turn the node). When it ends the node stays where the gesture left it
//    and then travels to each channel's next key at or after the gesture's end (none: it stays).
//  - Circle: the node (or the anchor point of the hand, a bone's rest offset from the wrist) runs
//    `count` times round a circle of `radius` about `centre` in the plane spanned by `axisU` and
//    `axisV`, one turn per `period`, from `startAngle` (degrees from axisU towards axisV), backwards
//    when `reverse`. Without a centre the circle starts where the anchor point is at the start.
//  - Strike: straight along `direction` at `speed` (m/s) for `distance` (m). Aimed at a point (see
//    below), the traced point first winds up for `windUp` seconds to the start of its run-up,
//    `distance` before the point along `direction` (when no direction is given: the direction from
//    where the traced point is at the start to the aimed point), then runs through the point at
//    `speed` and on for `through`.
//  - Reach, Touch: the traced point moves to the aimed point (Reach: or to `position`) over
//    `duration`; the hand keeps its rotation.
//  - Raise, Lower: the node moves to the aimed pose (before the head, or down at the side) over
//    `duration`, turning to its rotation.
//  - Hold: still for `duration`.
//  - Shake: the traced point swings back and forth along `direction`, `amplitude` metres to
//    either side of where it starts, one swing (there and back) per `period`, `count` times,
//    starting towards +direction; after whole swings it ends where it began.
// Reach, Touch and Raise / Lower ease in and out with a "smooth" track, move at a steady rate with a
// "linear" one (as the travel to a key after a gesture does); so does a strike's wind-up.
//
// Aimed gestures (a `target` object, and every Raise and Lower) get their point when they start:
// whoever plays the track resolves them in order, each once, with Resolve (a room-space pose: the
// object's point, or the pose to move to). Until then, and for good when it cannot be resolved, an
// aimed gesture holds the node where it is, like a Hold.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/headset/Pose.h"

namespace Engine {

enum class ViewerClock : int32_t {
    Run = 0,    // seconds since the run started (unscaled)
    Story = 1,  // seconds of the story's clock, supplied by the caller
    Menu = 2,   // seconds the main menu has been shown in the run, supplied by the caller
};
constexpr size_t VIEWER_CLOCK_COUNT = 3;
const char* ToString(ViewerClock clock);

enum class PoseInterpolation : int32_t {
    Linear = 0,
    Smooth = 1,
};

struct PositionKey {
    double at = 0.0;
    Vector3 position;
};

struct RotationKey {
    double at = 0.0;
    Quaternion rotation;
};

struct ViewerGesture {
    enum class Kind : int32_t { Circle, Strike, Hold, Reach, Touch, Raise, Lower, Shake };
    // Where a touch meets its object: the first point of its colliders on the way to the object's
    // centre, or the centre itself.
    enum class Contact : int32_t { Surface, Centre };

    Kind kind = Kind::Hold;
    double at = 0.0;
    double duration = 0.0;  // Circle, Shake: period × count; Strike: distance / speed (aimed: windUp + (distance +
                            // through) / speed); Reach, Touch, Raise, Lower, Hold: as given
    std::string pointer;    // where it stands in its file ("/poses/rightHand/gestures/2"; a raise: its event's)

    // Aim: the path of the object the gesture is aimed at ("Story_080_JazzClub/Drums/Drum_2"); empty
    // for none. The aimed point is the object's centre moved by targetOffset (in the object's axes).
    std::string target;
    Vector3 targetOffset;
    Contact contact = Contact::Surface;  // Touch
    std::optional<Vector3> position;     // Reach without a target: the room point to go to

    // Circle
    std::optional<Vector3> centre;
    float radius = 0.0f;
    Vector3 axisU{1.0f, 0.0f, 0.0f};  // unit, perpendicular to axisV
    Vector3 axisV{0.0f, 1.0f, 0.0f};
    double period = 1.0;
    double count = 1.0;
    float startAngle = 0.0f;
    bool reverse = false;
    Vector3 anchorOffset;  // the traced point in the node's space (zero: the node itself)

    // Strike
    Vector3 direction{0.0f, 0.0f, 1.0f};  // unit
    bool directionGiven = true;           // aimed: false runs from the start towards the aimed point
    float speed = 0.0f;
    float distance = 0.0f;  // aimed: the run-up before the aimed point
    float through = 0.0f;   // aimed: how far past the aimed point the run goes
    double windUp = 0.0;    // aimed: seconds to the start of the run-up

    // Shake (with direction, period and count)
    float amplitude = 0.0f;

    double End() const { return at + duration; }
    // Gets its point only when it starts (see Resolve).
    bool NeedsAim() const { return !target.empty() || kind == Kind::Raise || kind == Kind::Lower; }
};
// As scripts name them ("strike"; Raise and Lower: "raise", "lower").
const char* ToString(ViewerGesture::Kind kind);

class ViewerPoseTrack {
public:
    ViewerClock clock = ViewerClock::Run;
    PoseInterpolation interpolation = PoseInterpolation::Linear;
    std::vector<PositionKey> positionKeys;  // in time order
    std::vector<RotationKey> rotationKeys;  // in time order
    std::vector<ViewerGesture> gestures;    // in time order, not overlapping
    Pose defaultPose;

    // Works out where each gesture starts and ends; call once the track is filled.
    void Prepare();
    Pose Evaluate(double time) const;

    // The pose of gesture `index` at `time` (inside it), from its reference pose.
    Pose GesturePose(size_t index, double time) const;
    Pose GestureReference(size_t index) const { return prepared_.at(index).reference; }
    // Where the gesture's traced point (the node, or its anchor) is when it starts.
    Vector3 TracedStart(size_t index) const;

    // Gives an aimed gesture its aim (room space): the point it goes to, runs through or circles
    // (only the position counts), or for Raise and Lower the pose to move to; the gestures after it
    // start from where it now leaves the node. Each gesture is resolved at most once.
    void Resolve(size_t index, const Pose& aim);
    bool IsResolved(size_t index) const { return prepared_.at(index).resolved; }

private:
    struct Prepared {
        Pose reference;
        Pose final;
        Vector3 centre;  // Circle
        bool resolved = false;
        Pose aim;
        Vector3 start, runStart, goal;  // the traced point: at the start, where a strike's run begins, where it goes
        Vector3 direction;              // a strike's run
    };
    std::vector<Prepared> prepared_;

    // Recomputes gestures first… on: their reference, their geometry and their final pose.
    void PrepareFrom(size_t first);
    float Ease(double s) const;
    // The pose with only the first `gestureCount` gestures taken into account.
    Pose EvaluateWith(double time, size_t gestureCount) const;
    Vector3 KeyPosition(double time) const;
    Quaternion KeyRotation(double time) const;
};

}  // namespace Engine
