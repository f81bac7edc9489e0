/*
 * Answers geometric questions about one or two shapes: bounds, closest point, ray hit and overlap.
 * A sphere and a capsule share one form, a segment a-b with a radius, where a sphere has a equal
 * to b, so the round code handles both. A box is a center, three unit axes and half extents, and
 * its point, segment and ray tests first move their input into the box's own frame. The builders
 * establish these forms, and the public methods choose a helper by kind and rely on them. Touching
 * counts as overlapping, while a ray that starts inside a shape misses it. Nothing is kept between
 * calls.
 */
#include "platform/physics/PhysicsShape.h"

#include <cmath>
#include <limits>
#include <utility>

namespace Engine {

namespace {

// Against a squared length this cuts off at a length of 1e-6; the slab tests compare it with a
// plain direction component instead.
constexpr float TINY = 1e-12f;

// Anything that is not a box takes the segment-with-radius path, so a new kind would be treated as
// round until this changes.
bool IsRound(const PhysicsShape& s) { return s.kind != PhysicsShape::Kind::Box; }

Vector3 ClosestOnSegment(const Vector3& p, const Vector3& a, const Vector3& b) {
    const Vector3 ab = b - a;
    const float len2 = Vector3::Dot(ab, ab);
    // A segment of no length has no direction to project on, and dividing by len2 would fail.
    // Spheres always leave here.
    if (len2 <= TINY) return a;
    const float t = Mathf::Clamp01(Vector3::Dot(p - a, ab) / len2);
    return a + ab * t;
}

// Squared distance between segments p1q1 and p2q2 (either may be a point).
float SqrDistanceSegmentSegment(const Vector3& p1, const Vector3& q1, const Vector3& p2, const Vector3& q2) {
    const Vector3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    const float a = Vector3::Dot(d1, d1), e = Vector3::Dot(d2, d2), f = Vector3::Dot(d2, r);
    float s = 0.0f, t = 0.0f;
    if (a <= TINY && e <= TINY) return Vector3::Dot(r, r);
    if (a <= TINY) {
        t = Mathf::Clamp01(f / e);
    } else {
        const float c = Vector3::Dot(d1, r);
        if (e <= TINY) {
            s = Mathf::Clamp01(-c / a);
        } else {
            const float b = Vector3::Dot(d1, d2);
            const float denom = a * e - b * b;
            // Parallel segments: any s works as a start, the clamping below finds the closest pair.
            s = denom > TINY ? Mathf::Clamp01((b * f - c * e) / denom) : 0.0f;
            // The best t for this s on the second line, not yet limited to its ends. When it falls
            // outside 0..1, s must be solved again for the end that t is clamped to, or the pair
            // would not be the closest.
            t = (b * s + f) / e;
            if (t < 0.0f) {
                t = 0.0f;
                s = Mathf::Clamp01(-c / a);
            } else if (t > 1.0f) {
                t = 1.0f;
                s = Mathf::Clamp01((b - c) / a);
            }
        }
    }
    return (p1 + d1 * s - (p2 + d2 * t)).SqrMagnitude();
}

// Dot products give coordinates here only because the axes are perpendicular and of unit length,
// which the Box builder ensures by normalizing the rotation.
Vector3 ToBoxLocal(const PhysicsShape& box, const Vector3& p) {
    const Vector3 d = p - box.center;
    return {Vector3::Dot(d, box.axes[0]), Vector3::Dot(d, box.axes[1]), Vector3::Dot(d, box.axes[2])};
}

Vector3 FromBoxLocal(const PhysicsShape& box, const Vector3& l) {
    return box.center + box.axes[0] * l.x + box.axes[1] * l.y + box.axes[2] * l.z;
}

float SqrDistanceLocalPointBox(const Vector3& l, const Vector3& h) {
    float sum = 0.0f;
    for (int i = 0; i < 3; ++i) {
        // Only the part of a coordinate beyond the face counts, so a point inside or on the box
        // gives 0.
        const float excess = std::fabs(l[i]) - h[i];
        if (excess > 0.0f) sum += excess * excess;
    }
    return sum;
}

// Whether the segment (box-local ends) meets the box: clip its parameter range slab by slab.
bool LocalSegmentMeetsBox(const Vector3& p0, const Vector3& p1, const Vector3& h) {
    const Vector3 d = p1 - p0;
    float tMin = 0.0f, tMax = 1.0f;
    for (int i = 0; i < 3; ++i) {
        // A segment that runs along this slab cannot be divided by d[i]; it is either between the
        // two faces for its whole length or misses the box.
        if (std::fabs(d[i]) < TINY) {
            if (std::fabs(p0[i]) > h[i]) return false;
            continue;
        }
        // Example on one axis: p0 = -3, p1 = 1 and h = 1 give d = 4, t0 = 0.5 and t1 = 1, so the
        // segment is in this slab from halfway to its end.
        float t0 = (-h[i] - p0[i]) / d[i];
        float t1 = (h[i] - p0[i]) / d[i];
        if (t0 > t1) std::swap(t0, t1);
        tMin = Mathf::Max(tMin, t0);
        tMax = Mathf::Min(tMax, t1);
        if (tMin > tMax) return false;
    }
    return true;
}

// Whether a segment with a radius comes within that radius of the box. The squared distance from
// a point moving along a segment to a convex box is convex in the segment parameter, so a
// golden-section search finds its minimum.
bool RoundTouchesBox(const PhysicsShape& box, const Vector3& a, const Vector3& b, float radius) {
    const Vector3 p0 = ToBoxLocal(box, a), p1 = ToBoxLocal(box, b);
    const Vector3& h = box.halfExtents;
    const float r2 = radius * radius;
    if ((p1 - p0).SqrMagnitude() <= TINY) return SqrDistanceLocalPointBox(p0, h) <= r2;
    // A segment that passes through the box touches it whatever the radius. Deciding that exactly
    // here spares the search below from having to land on a possibly very short crossing when the
    // radius is zero.
    if (LocalSegmentMeetsBox(p0, p1, h)) return true;
    auto f = [&](float t) { return SqrDistanceLocalPointBox(Vector3::LerpUnclamped(p0, p1, t), h); };
    if (f(0.0f) <= r2 || f(1.0f) <= r2) return true;
    constexpr float G = 0.6180339887f;
    float lo = 0.0f, hi = 1.0f;
    float x1 = hi - G * (hi - lo), x2 = lo + G * (hi - lo);
    float f1 = f(x1), f2 = f(x2);
    // Convexity lets the worse side of the interval be dropped, and the golden ratio lets one of
    // the two samples be reused, so a step costs one new evaluation. After 48 steps the interval
    // is about 1e-10 of the segment, finer than float can resolve near 1. The search stops early
    // once a sample is within the radius.
    for (int i = 0; i < 48; ++i) {
        if (f1 <= r2 || f2 <= r2) return true;
        if (f1 < f2) {
            hi = x2;
            x2 = x1;
            f2 = f1;
            x1 = hi - G * (hi - lo);
            f1 = f(x1);
        } else {
            lo = x1;
            x1 = x2;
            f1 = f2;
            x2 = lo + G * (hi - lo);
            f2 = f(x2);
        }
    }
    return f1 <= r2 || f2 <= r2;
}

// Separating-axis test of two oriented boxes: the 3 + 3 face axes and the 9 edge-pair axes.
bool BoxesOverlap(const PhysicsShape& A, const PhysicsShape& B) {
    // A small slack keeps near-parallel edge pairs (whose cross product is almost zero) from
    // reporting a false separation.
    constexpr float SLACK = 1e-6f;
    float R[3][3], AbsR[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // R holds B's axes in A's frame, and t below holds the center offset there, so the 15
            // tests need no further world-space vectors.
            R[i][j] = Vector3::Dot(A.axes[i], B.axes[j]);
            AbsR[i][j] = std::fabs(R[i][j]) + SLACK;
        }
    const Vector3 d = B.center - A.center;
    const float t[3] = {Vector3::Dot(d, A.axes[0]), Vector3::Dot(d, A.axes[1]), Vector3::Dot(d, A.axes[2])};
    const Vector3& ea = A.halfExtents;
    const Vector3& eb = B.halfExtents;
    float ra, rb;
    for (int i = 0; i < 3; ++i) {
        ra = ea[i];
        // ra and rb are the half widths of the two boxes projected on the axis; a center offset
        // larger than their sum separates them. Two aligned boxes of half extent 1 with centers
        // 2.5 apart give 2.5 > 2. An equal offset still overlaps.
        rb = eb[0] * AbsR[i][0] + eb[1] * AbsR[i][1] + eb[2] * AbsR[i][2];
        if (std::fabs(t[i]) > ra + rb) return false;
    }
    for (int j = 0; j < 3; ++j) {
        ra = ea[0] * AbsR[0][j] + ea[1] * AbsR[1][j] + ea[2] * AbsR[2][j];
        rb = eb[j];
        if (std::fabs(t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j]) > ra + rb) return false;
    }
    // Axis A[i] x B[j]: with (i1, i2) and (j1, j2) the other two indices of each box.
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            // The cross product is not normalized: both sides of the comparison carry the same
            // length factor, so it cancels. For parallel edges both sides drop to nearly zero, and
            // the slack decides in favor of overlap.
            ra = ea[i1] * AbsR[i2][j] + ea[i2] * AbsR[i1][j];
            rb = eb[j1] * AbsR[i][j2] + eb[j2] * AbsR[i][j1];
            if (std::fabs(t[i2] * R[i1][j] - t[i1] * R[i2][j]) > ra + rb) return false;
        }
    }
    return true;
}

// First entry of a unit-direction ray into a sphere, from outside or on its surface.
bool RaySphere(const Vector3& o, const Vector3& d, const Vector3& c, float r, float& t) {
    const Vector3 m = o - c;
    const float b = Vector3::Dot(m, d);
    const float cc = Vector3::Dot(m, m) - r * r;
    if (cc < 0.0f) return false;  // starts inside
    if (b > 0.0f) return false;   // outside and heading away
    const float disc = b * b - cc;
    if (disc < 0.0f) return false;
    t = Mathf::Max(-b - std::sqrt(disc), 0.0f);
    return true;
}

bool RaycastRound(const PhysicsShape& s, const Ray& ray, float maxDistance, ShapeHit& hit) {
    const Vector3& o = ray.Origin();
    const Vector3& d = ray.Direction();
    const float r2 = s.radius * s.radius;
    // Strictly less, so an origin exactly on the surface may still hit at distance 0. This must
    // come first: the side and cap tests below look at parts of the shape and could report a
    // surface that lies inside the whole.
    if ((o - ClosestOnSegment(o, s.a, s.b)).SqrMagnitude() < r2) return false;  // starts inside
    float best = std::numeric_limits<float>::infinity();
    bool found = false;
    const Vector3 ab = s.b - s.a;
    const float len2 = Vector3::Dot(ab, ab);
    if (len2 > TINY) {
        // The side: the infinite cylinder around the axis, kept where it lies between the ends.
        const float len = std::sqrt(len2);
        const Vector3 n = ab / len;
        const Vector3 ao = o - s.a;
        // Removing the parts along the axis turns the cylinder into a circle in the plane across
        // it, so the same quadratic applies, with A not equal to 1 unless the ray is perpendicular
        // to the axis.
        const Vector3 dp = d - n * Vector3::Dot(d, n);
        const Vector3 mp = ao - n * Vector3::Dot(ao, n);
        const float A = Vector3::Dot(dp, dp);
        const float B = Vector3::Dot(mp, dp);
        const float C = Vector3::Dot(mp, mp) - r2;
        // A ray parallel to the axis never crosses the side from outside; the end spheres decide
        // it.
        if (A > TINY) {
            const float disc = B * B - A * C;
            if (disc >= 0.0f) {
                const float t = (-B - std::sqrt(disc)) / A;
                if (t >= 0.0f) {
                    const float along = Vector3::Dot(ao + d * t, n);
                    // A crossing of the infinite cylinder beyond either end is not on the capsule,
                    // and is left to the end spheres.
                    if (along >= 0.0f && along <= len) {
                        best = t;
                        found = true;
                    }
                }
            }
        }
    }
    float t = 0.0f;
    if (RaySphere(o, d, s.a, s.radius, t) && t < best) {
        best = t;
        found = true;
    }
    if (len2 > TINY && RaySphere(o, d, s.b, s.radius, t) && t < best) {
        best = t;
        found = true;
    }
    // The limit is applied to the nearest entry, so hit stays untouched when that is too far.
    if (!found || best > maxDistance) return false;
    hit.distance = best;
    hit.point = ray.GetPoint(best);
    hit.normal = (hit.point - ClosestOnSegment(hit.point, s.a, s.b)).Normalized();
    if (hit.normal == Vector3::Zero()) hit.normal = -d;  // a shape of no size: face the ray
    return true;
}

bool RaycastBox(const PhysicsShape& box, const Ray& ray, float maxDistance, ShapeHit& hit) {
    const Vector3 o = ToBoxLocal(box, ray.Origin());
    const Vector3& dir = ray.Direction();
    const Vector3 d(Vector3::Dot(dir, box.axes[0]), Vector3::Dot(dir, box.axes[1]), Vector3::Dot(dir, box.axes[2]));
    const Vector3& h = box.halfExtents;
    float tEnter = -std::numeric_limits<float>::infinity();
    float tExit = std::numeric_limits<float>::infinity();
    int enterAxis = -1;
    float enterSign = 0.0f;
    for (int i = 0; i < 3; ++i) {
        // With no movement along this axis the ray stays in or out of the slab, and it can never
        // enter through these faces.
        if (std::fabs(d[i]) < TINY) {
            if (std::fabs(o[i]) > h[i]) return false;
            continue;
        }
        float t0 = (-h[i] - o[i]) / d[i];
        float t1 = (h[i] - o[i]) / d[i];
        float sign = -1.0f;  // moving up the axis, the ray enters through the lower face
        if (t0 > t1) {
            std::swap(t0, t1);
            sign = 1.0f;
        }
        // The box is entered when the last slab is, so the largest t0 and its axis give the
        // distance and the normal. On equal values, as at an edge, the earlier axis keeps the
        // normal. Example: from x = -5 along +x with h = 1, t0 = 4 and t1 = 6, so the hit is at 4
        // with normal -x.
        if (t0 > tEnter) {
            tEnter = t0;
            enterAxis = i;
            enterSign = sign;
        }
        tExit = Mathf::Min(tExit, t1);
        if (tEnter > tExit) return false;
    }
    // A negative entry means the origin is inside (or the box is behind): no hit.
    if (enterAxis < 0 || tEnter < 0.0f || tEnter > maxDistance) return false;
    hit.distance = tEnter;
    hit.point = ray.GetPoint(tEnter);
    hit.normal = box.axes[enterAxis] * enterSign;
    return true;
}

}  // namespace

PhysicsShape PhysicsShape::Sphere(const Vector3& center, float radius) noexcept {
    PhysicsShape s;
    s.kind = Kind::Sphere;
    s.center = s.a = s.b = center;
    // A negative radius becomes a point: squared later on, it would otherwise act as a positive
    // one.
    s.radius = Mathf::Max(radius, 0.0f);
    return s;
}

PhysicsShape PhysicsShape::Capsule(const Vector3& a, const Vector3& b, float radius) noexcept {
    PhysicsShape s;
    s.kind = Kind::Capsule;
    s.a = a;
    s.b = b;
    s.center = (a + b) * 0.5f;
    s.radius = Mathf::Max(radius, 0.0f);
    return s;
}

PhysicsShape PhysicsShape::Box(const Vector3& center, const Quaternion& rotation, const Vector3& halfExtents) noexcept {
    PhysicsShape s;
    s.kind = Kind::Box;
    s.center = center;
    const Quaternion q = rotation.Normalized();
    s.axes[0] = q * Vector3::Right();
    s.axes[1] = q * Vector3::Up();
    s.axes[2] = q * Vector3::Forward();
    // The tests assume sizes of zero or more; a mirrored size describes the same box, so the sign
    // can go.
    s.halfExtents = Vector3(std::fabs(halfExtents.x), std::fabs(halfExtents.y), std::fabs(halfExtents.z));
    return s;
}

Bounds PhysicsShape::GetBounds() const noexcept {
    Bounds out;
    if (IsRound(*this)) {
        const Vector3 r(radius, radius, radius);
        out.SetMinMax(Vector3::Min(a, b) - r, Vector3::Max(a, b) + r);
        return out;
    }
    out.center = center;
    // Each box axis adds its absolute share along the world axis. Half extents (1,1,1) turned 45
    // degrees about y give about 1.414 in x and z, and 1 in y.
    for (int i = 0; i < 3; ++i)
        out.extents[i] = std::fabs(axes[0][i]) * halfExtents.x + std::fabs(axes[1][i]) * halfExtents.y +
                         std::fabs(axes[2][i]) * halfExtents.z;
    return out;
}

bool PhysicsShape::Raycast(const Ray& ray, float maxDistance, ShapeHit& hit) const noexcept {
    // Written as a negated comparison so that a NaN distance is refused too. The direction check
    // keeps a ray that goes nowhere out of the helpers.
    if (ray.Direction() == Vector3::Zero() || !(maxDistance >= 0.0f)) return false;
    return IsRound(*this) ? RaycastRound(*this, ray, maxDistance, hit) : RaycastBox(*this, ray, maxDistance, hit);
}

Vector3 PhysicsShape::ClosestPoint(const Vector3& point) const noexcept {
    if (IsRound(*this)) {
        const Vector3 q = ClosestOnSegment(point, a, b);
        const Vector3 v = point - q;
        // A point inside or on the surface is its own closest point, so the result is not always
        // on the surface.
        if (v.SqrMagnitude() <= radius * radius) return point;
        return q + v.Normalized() * radius;
    }
    const Vector3 l = ToBoxLocal(*this, point);
    bool inside = true;
    Vector3 clamped;
    for (int i = 0; i < 3; ++i) {
        clamped[i] = Mathf::Clamp(l[i], -halfExtents[i], halfExtents[i]);
        if (clamped[i] != l[i]) inside = false;
    }
    // Returning the point itself avoids the rounding of a trip through box space and back.
    return inside ? point : FromBoxLocal(*this, clamped);
}

bool PhysicsShape::Overlap(const PhysicsShape& s, const PhysicsShape& t) noexcept {
    if (IsRound(s) && IsRound(t)) {
        const float r = s.radius + t.radius;
        return SqrDistanceSegmentSegment(s.a, s.b, t.a, t.b) <= r * r;
    }
    // The helper takes the box first, so the arguments swap roles depending on which shape is
    // round. Two boxes remain for the last line.
    if (IsRound(s)) return RoundTouchesBox(t, s.a, s.b, s.radius);
    if (IsRound(t)) return RoundTouchesBox(s, t.a, t.b, t.radius);
    return BoxesOverlap(s, t);
}

}  // namespace Engine
