/*
 * Computes where one node of a scripted viewer is at a given time from its keys and gestures.
 * Prepare walks the gestures in order and stores the start pose, geometry and end pose of each in
 * prepared_, because a gesture starts from where the keys and the gestures before it have brought
 * the node. Resolve later supplies an aim and recomputes that gesture and the ones after it.
 * Evaluate changes nothing, so times may be asked for in any order.
 */
#include "platform/headset/ViewerPoseTrack.h"

#include <algorithm>
#include <cmath>

namespace Engine {

const char* ToString(ViewerClock clock) {
    switch (clock) {
        case ViewerClock::Story:
            return "story";
        case ViewerClock::Menu:
            return "menu";
        case ViewerClock::Run:
            break;
    }
    return "run";
}

const char* ToString(ViewerGesture::Kind kind) {
    switch (kind) {
        case ViewerGesture::Kind::Circle:
            return "circle";
        case ViewerGesture::Kind::Strike:
            return "strike";
        case ViewerGesture::Kind::Hold:
            return "hold";
        case ViewerGesture::Kind::Reach:
            return "reach";
        case ViewerGesture::Kind::Touch:
            return "touch";
        case ViewerGesture::Kind::Raise:
            return "raise";
        case ViewerGesture::Kind::Lower:
            return "lower";
        case ViewerGesture::Kind::Shake:
            return "shake";
    }
    return "gesture";
}

namespace {

constexpr double TWO_PI = 6.283185307179586;

// Index of the last key at or before time (keys in order); -1 when time is before every key.
template <class K>
long LastKeyAtOrBefore(const std::vector<K>& keys, double time) {
    // Among keys with equal times this picks the last: with keys at 1, 2, 2, 3 and time 2 the
    // result is index 2, which makes the jump happen at that time.
    auto it = std::upper_bound(keys.begin(), keys.end(), time, [](double t, const K& k) { return t < k.at; });
    return static_cast<long>(it - keys.begin()) - 1;
}

// The first key at or after time, or nothing.
template <class K>
const K* FirstKeyFrom(const std::vector<K>& keys, double time) {
    auto it = std::lower_bound(keys.begin(), keys.end(), time, [](const K& k, double t) { return k.at < t; });
    return it == keys.end() ? nullptr : &*it;
}

float SmoothStep(float s) { return s * s * (3.0f - 2.0f * s); }

// Velocity at key i for the smooth mode: zero at the ends, else from the neighbours.
Vector3 Tangent(const std::vector<PositionKey>& keys, size_t i) {
    // An inner key takes the slope between its neighbours: x = 0 at 1 s and x = 4 at 3 s give 2
    // m/s at the key between them.
    if (i == 0 || i + 1 >= keys.size()) return Vector3::Zero();
    const double span = keys[i + 1].at - keys[i - 1].at;
    if (span <= 0.0) return Vector3::Zero();
    return (keys[i + 1].position - keys[i - 1].position) / static_cast<float>(span);
}

}  // namespace

Vector3 ViewerPoseTrack::KeyPosition(double time) const {
    const auto& keys = positionKeys;
    if (keys.empty()) return defaultPose.position;
    const long i = LastKeyAtOrBefore(keys, time);
    if (i < 0) return keys.front().position;
    const auto a = static_cast<size_t>(i);
    if (a + 1 >= keys.size()) return keys.back().position;
    const PositionKey& k0 = keys[a];
    const PositionKey& k1 = keys[a + 1];
    const double h = k1.at - k0.at;
    // With keys in order the next key lies strictly after time, so h is positive; the test keeps
    // the division below from a zero interval.
    if (h <= 0.0) return k1.position;
    const float s = static_cast<float>((time - k0.at) / h);
    if (interpolation == PoseInterpolation::Linear) return Vector3::LerpUnclamped(k0.position, k1.position, s);
    // Cubic Hermite with per-second tangents scaled by the interval.
    const float s2 = s * s, s3 = s2 * s;
    // The weights at s = 0.5 are 0.5, 0.125, 0.5 and -0.125. At s = 0 only h00 is 1 and at s = 1
    // only h01 is, so the curve meets both keys exactly.
    const float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
    const float hf = static_cast<float>(h);
    return k0.position * h00 + Tangent(keys, a) * (h10 * hf) + k1.position * h01 + Tangent(keys, a + 1) * (h11 * hf);
}

Quaternion ViewerPoseTrack::KeyRotation(double time) const {
    const auto& keys = rotationKeys;
    if (keys.empty()) return defaultPose.rotation;
    const long i = LastKeyAtOrBefore(keys, time);
    if (i < 0) return keys.front().rotation;
    const auto a = static_cast<size_t>(i);
    if (a + 1 >= keys.size()) return keys.back().rotation;
    const double h = keys[a + 1].at - keys[a].at;
    if (h <= 0.0) return keys[a + 1].rotation;
    return Quaternion::Slerp(keys[a].rotation, keys[a + 1].rotation, static_cast<float>((time - keys[a].at) / h));
}

// Gestures without an aim count as resolved from the start; the rest hold their reference pose
// until Resolve is called. Running this again discards the aims given so far.
void ViewerPoseTrack::Prepare() {
    prepared_.assign(gestures.size(), Prepared{});
    for (size_t i = 0; i < gestures.size(); ++i) prepared_[i].resolved = !gestures[i].NeedsAim();
    PrepareFrom(0);
}

void ViewerPoseTrack::Resolve(size_t index, const Pose& aim) {
    Prepared& p = prepared_.at(index);
    if (p.resolved) return;
    p.resolved = true;
    p.aim = aim;
    // The aim moves this gesture's final pose, and later gestures take their reference from it, so
    // they are recomputed too.
    PrepareFrom(index);
}

Vector3 ViewerPoseTrack::TracedStart(size_t index) const {
    return prepared_.at(index).reference.TransformPoint(gestures.at(index).anchorOffset);
}

void ViewerPoseTrack::PrepareFrom(size_t first) {
    for (size_t i = first; i < gestures.size(); ++i) {
        const ViewerGesture& g = gestures[i];
        Prepared& p = prepared_[i];
        // Only the i gestures before this one are considered, so the reference never depends on
        // the gesture being prepared; their final poses must already be stored, hence the
        // ascending order.
        p.reference = EvaluateWith(g.at, i);
        p.start = p.reference.TransformPoint(g.anchorOffset);
        switch (g.kind) {
            case ViewerGesture::Kind::Circle:
                if (p.resolved && g.NeedsAim()) {
                    p.centre = p.aim.position;
                } else if (g.centre) {
                    p.centre = *g.centre;
                } else {
                    const float a = g.startAngle * Mathf::DEG2RAD;
                    // Solved backwards so that startAngle lands on the starting point: start (1,
                    // 1, 0), radius 0.5 and angle 0 along +x put the centre at (0.5, 1, 0).
                    p.centre = p.start - (g.axisU * std::cos(a) + g.axisV * std::sin(a)) * g.radius;
                }
                break;
            case ViewerGesture::Kind::Strike:
                if (!g.NeedsAim()) break;
                p.goal = p.aim.position;
                p.direction = g.direction;
                if (!g.directionGiven) {
                    // Straight from where the hand is; a hand already at the point strikes ahead.
                    const Vector3 towards = p.goal - p.start;
                    p.direction = towards.SqrMagnitude() > 1e-10f ? towards.Normalized() : p.reference.Forward();
                }
                // With the aimed point at z = 1, direction +z and distance 0.3, the run begins at
                // z = 0.7.
                p.runStart = p.goal - p.direction * g.distance;
                break;
            case ViewerGesture::Kind::Reach:
            case ViewerGesture::Kind::Touch:
                p.goal = g.NeedsAim() ? p.aim.position : g.position.value_or(p.start);
                break;
            case ViewerGesture::Kind::Raise:
            case ViewerGesture::Kind::Lower:
            case ViewerGesture::Kind::Hold:
            case ViewerGesture::Kind::Shake:
                break;
        }
        // Must come last, since GesturePose reads the reference, start and geometry set above.
        p.final = GesturePose(i, g.End());
    }
}

float ViewerPoseTrack::Ease(double s) const {
    const float f = static_cast<float>(std::clamp(s, 0.0, 1.0));
    return interpolation == PoseInterpolation::Smooth ? SmoothStep(f) : f;
}

Pose ViewerPoseTrack::GesturePose(size_t index, double time) const {
    const ViewerGesture& g = gestures.at(index);
    const Prepared& p = prepared_.at(index);
    if (!p.resolved) return p.reference;  // not aimed (yet): it holds
    // Clamping lets PrepareFrom ask for the pose at End() and get the finished gesture, whatever
    // rounding does to at + duration - at.
    const double elapsed = std::clamp(time - g.at, 0.0, g.duration);
    // The node's pose that puts the traced point at `point`, in the reference rotation.
    auto tracing = [&](const Vector3& point) {
        return Pose{point - p.reference.rotation * g.anchorOffset, p.reference.rotation};
    };
    switch (g.kind) {
        case ViewerGesture::Kind::Hold:
            return p.reference;
        case ViewerGesture::Kind::Strike: {
            if (!g.NeedsAim())
                return {p.reference.position + g.direction * static_cast<float>(g.speed * elapsed),
                        p.reference.rotation};
            // Entering this branch implies windUp is above zero, so the division is sound; at
            // elapsed = windUp both branches give runStart, so there is no jump.
            if (elapsed < g.windUp) return tracing(Vector3::Lerp(p.start, p.runStart, Ease(elapsed / g.windUp)));
            return tracing(p.runStart + p.direction * static_cast<float>(g.speed * (elapsed - g.windUp)));
        }
        case ViewerGesture::Kind::Circle: {
            const double turns = elapsed / g.period;
            const double angle = g.startAngle * Mathf::DEG2RAD + (g.reverse ? -1.0 : 1.0) * TWO_PI * turns;
            const Vector3 point = p.centre + (g.axisU * static_cast<float>(std::cos(angle)) +
                                              g.axisV * static_cast<float>(std::sin(angle))) *
                                                 g.radius;
            return tracing(point);
        }
        case ViewerGesture::Kind::Reach:
        case ViewerGesture::Kind::Touch:
            return tracing(Vector3::Lerp(p.start, p.goal, Ease(elapsed / g.duration)));
        case ViewerGesture::Kind::Shake: {
            const double swing = std::sin(TWO_PI * elapsed / g.period);
            return tracing(p.start + g.direction * static_cast<float>(g.amplitude * swing));
        }
        case ViewerGesture::Kind::Raise:
        case ViewerGesture::Kind::Lower: {
            const float s = Ease(elapsed / g.duration);
            return {Vector3::Lerp(p.reference.position, p.aim.position, s),
                    Quaternion::Slerp(p.reference.rotation, p.aim.rotation, s)};
        }
    }
    return p.reference;
}

Pose ViewerPoseTrack::EvaluateWith(double time, size_t gestureCount) const {
    // The last gesture (among the first gestureCount) that has started by `time`.
    size_t n = 0;
    while (n < gestureCount && gestures[n].at <= time) ++n;
    if (n == 0) return {KeyPosition(time), KeyRotation(time)};
    const size_t i = n - 1;
    const ViewerGesture& g = gestures[i];
    // The end itself belongs to the travel phase, so a gesture of zero duration is never asked for
    // its pose here.
    if (time < g.End()) return GesturePose(i, time);

    // After the gesture: from where it left the node to each channel's next key.
    const Pose& from = prepared_[i].final;
    const double end = g.End();
    Pose out;
    // Keys that fall inside the gesture are skipped. The divisor is above zero because end <= time
    // < next->at; with end 2, next key 4 and time 3, s is 0.5.
    if (const PositionKey* next = FirstKeyFrom(positionKeys, end); next && time < next->at) {
        float s = static_cast<float>((time - end) / (next->at - end));
        if (interpolation == PoseInterpolation::Smooth) s = SmoothStep(s);
        out.position = Vector3::Lerp(from.position, next->position, s);
    } else {
        // Past the next key the channel is back on its ordinary key curve.
        out.position = next ? KeyPosition(time) : from.position;
    }
    if (const RotationKey* next = FirstKeyFrom(rotationKeys, end); next && time < next->at) {
        out.rotation =
            Quaternion::Slerp(from.rotation, next->rotation, static_cast<float>((time - end) / (next->at - end)));
    } else {
        out.rotation = next ? KeyRotation(time) : from.rotation;
    }
    return out;
}

// Gestures count only once Prepare has run.
Pose ViewerPoseTrack::Evaluate(double time) const {
    // Gestures appended after Prepare have no prepared_ entry and are left out until it runs
    // again.
    return EvaluateWith(time, std::min(gestures.size(), prepared_.size()));
}

}  // namespace Engine
