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
//    the whole reference pose). When it ends the node stays where the gesture left it and then
//    travels to each channel's next key at or after the gesture's end (none: it stays).
//  - Circle: the node (or the anchor point of the hand, a bone's rest offset from the wrist) runs
//    `count` times round a circle of `radius` about `centre` in the plane spanned by `axisU` and
//    `axisV`, one turn per `period`, from `startAngle` (degrees from axisU towards axisV), backwards
//    when `reverse`. Without a centre the circle starts where the anchor point is at the start.
//  - Strike: straight along `direction` at `speed` (m/s) for `distance` (m).
//  - Hold: still for `duration`.
#pragma once

#include <optional>
#include <vector>

#include "platform/headset/Pose.h"

namespace Engine {

enum class ViewerClock : int32_t {
    Run = 0,    // seconds since the run started (unscaled)
    Story = 1,  // seconds of the story's clock, supplied by the caller
};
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
    enum class Kind : int32_t { Circle, Strike, Hold };

    Kind kind = Kind::Hold;
    double at = 0.0;
    double duration = 0.0;  // Circle: period × count; Strike: distance / speed; Hold: as given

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
    float speed = 0.0f;
    float distance = 0.0f;

    double End() const { return at + duration; }
};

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

private:
    struct Prepared {
        Pose reference;
        Pose final;
        Vector3 centre;
    };
    std::vector<Prepared> prepared_;

    // The pose with only the first `gestureCount` gestures taken into account.
    Pose EvaluateWith(double time, size_t gestureCount) const;
    Vector3 KeyPosition(double time) const;
    Quaternion KeyRotation(double time) const;
};

}  // namespace Engine
