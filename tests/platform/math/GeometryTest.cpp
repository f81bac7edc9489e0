/*
 * Checks rays, planes and axis-aligned boxes against values that can be worked out by hand. Each
 * case builds a shape, queries it and compares the answer within a small tolerance. The two ray
 * tests run a table of cases through one fixed shape, checking the hit flag and the distance, then
 * feed a reported distance back through the ray's GetPoint to confirm that it lands on the shape.
 * Distances are in world units because a ray normalises its direction.
 */
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "platform/math/Bounds.h"
#include "platform/math/Plane.h"
#include "platform/math/Ray.h"

namespace Engine {
namespace {

void ExpectVec(const Vector3& v, const Vector3& e, float eps = 1e-5f) {
    EXPECT_NEAR(v.x, e.x, eps);
    EXPECT_NEAR(v.y, e.y, eps);
    EXPECT_NEAR(v.z, e.z, eps);
}

TEST(Ray, DirectionIsNormalised) {
    Ray r({1, 2, 3}, {0, 0, 10});
    ExpectVec(r.Direction(), {0, 0, 1});
    ExpectVec(r.GetPoint(2.5f), {1, 2, 5.5f});
    r.SetDirection({3, 4, 0});
    ExpectVec(r.Direction(), {0.6f, 0.8f, 0});
    // A zero direction has no length to divide by, so it must stay exactly zero instead of turning
    // into NaN.
    EXPECT_EQ(Ray({0, 0, 0}, {0, 0, 0}).Direction(), Vector3::Zero());
}

TEST(Plane, SidesDistancesAndClosestPoints) {
    const Plane p(Vector3(0, 2, 0), Vector3(5, 1, -3));  // y = 1, facing up
    ExpectVec(p.Normal(), {0, 1, 0});
    // Points on the plane satisfy Dot(normal, point) + distance = 0, so y = 1 facing up gives -1.
    // The signed distance of (7, 4, 0) is then 4 - 1 = 3, positive on the side the normal faces.
    EXPECT_FLOAT_EQ(p.Distance(), -1);
    EXPECT_FLOAT_EQ(p.GetDistanceToPoint({7, 4, 0}), 3);
    EXPECT_FLOAT_EQ(p.GetDistanceToPoint({7, -1, 0}), -2);
    EXPECT_TRUE(p.GetSide({0, 1.5f, 0}));
    EXPECT_FALSE(p.GetSide({0, 0.5f, 0}));
    EXPECT_TRUE(p.SameSide({0, 0, 0}, {9, -4, 2}));
    EXPECT_FALSE(p.SameSide({0, 0, 0}, {0, 4, 0}));
    ExpectVec(p.ClosestPointOnPlane({3, 8, -2}), {3, 1, -2});
    EXPECT_FLOAT_EQ(p.Flipped().GetDistanceToPoint({7, 4, 0}), -3);

    // Three points: normal = Cross(b - a, c - a).
    const Plane tri({0, 0, 2}, {1, 0, 2}, {0, 1, 2});
    ExpectVec(tri.Normal(), {0, 0, 1});
    EXPECT_FLOAT_EQ(tri.GetDistanceToPoint({4, 4, 5}), 3);
    Plane moved = tri;
    // Moving the plane from z = 2 to z = 3 brings it closer to the point at z = 5, so the distance
    // drops from 3 to 2. The copy keeps tri unchanged.
    moved.Translate({0, 0, 1});
    EXPECT_FLOAT_EQ(moved.GetDistanceToPoint({4, 4, 5}), 2);
}

TEST(Plane, Raycast) {
    const Plane wall(Vector3::Back(), Vector3(0, 0, 5));  // faces the viewer at the origin
    struct Case {
        Ray ray;
        bool hit;
        float enter;
    };
    for (const Case& c : std::vector<Case>{
             {Ray({0, 0, 0}, {0, 0, 1}), true, 5},
             {Ray({0, 0, 0}, {0, 3, 4}), true, 6.25f},  // slanted: 5 / cos
             {Ray({1, 1, 9}, {0, 0, -1}), true, 4},     // from behind works too
             {Ray({0, 0, 0}, {0, 0, -1}), false, -5},   // plane behind the origin
             {Ray({0, 0, 0}, {1, 0, 0}), false, 0},     // parallel
             {Ray({0, 0, 5}, {0, 0, 1}), false, 0},     // starts on the plane
         }) {
        // The odd start value shows that Raycast writes enter on a miss too: the negative distance
        // when the plane lies behind, 0 when the ray is parallel. A distance of exactly 0 counts
        // as a miss.
        float enter = 123;
        EXPECT_EQ(wall.Raycast(c.ray, enter), c.hit);
        EXPECT_NEAR(enter, c.enter, 1e-5f);
        if (c.hit) {
            EXPECT_NEAR(wall.GetDistanceToPoint(c.ray.GetPoint(enter)), 0, 1e-5f);
        }
    }
}

TEST(Bounds, ContainsEncapsulateExpand) {
    Bounds b({0, 1, 0}, {2, 4, 6});
    ExpectVec(b.Min(), {-1, -1, -3});
    ExpectVec(b.Max(), {1, 3, 3});
    ExpectVec(b.Size(), {2, 4, 6});
    EXPECT_TRUE(b.Contains({1, 3, 3}));  // faces included
    EXPECT_FALSE(b.Contains({1.01f, 0, 0}));
    b.Encapsulate(Vector3(5, 0, 0));
    ExpectVec(b.Min(), {-1, -1, -3});
    ExpectVec(b.Max(), {5, 3, 3});
    b.Encapsulate(Bounds({0, 10, 0}, {1, 1, 1}));
    ExpectVec(b.Max(), {5, 10.5f, 3});
    // Expand adds to the full size, so each face moves out by half the amount: min x goes from -1
    // to -2 while size x grows from 6 to 8.
    b.Expand(2);
    ExpectVec(b.Min(), {-2, -2, -4});
    b.Expand({0, 0, 2});
    ExpectVec(b.Size(), {8, 13.5f, 10});

    const Bounds unit({0, 0, 0}, {2, 2, 2});
    EXPECT_TRUE(unit.Intersects(Bounds({2, 0, 0}, {2, 2, 2})));  // touching
    EXPECT_FALSE(unit.Intersects(Bounds({2.1f, 0, 0}, {2, 2, 2})));
    EXPECT_TRUE(unit.Intersects(Bounds({0, 0, 0}, {0.1f, 0.1f, 0.1f})));
    ExpectVec(unit.ClosestPoint({3, 0.5f, -7}), {1, 0.5f, -1});
    ExpectVec(unit.ClosestPoint({0.2f, 0.3f, 0.4f}), {0.2f, 0.3f, 0.4f});
    // Only the overshoot on each axis counts: x and z are each 2 past the face at 1, so 4 + 4 = 8.
    EXPECT_FLOAT_EQ(unit.SqrDistance({3, 0, 3}), 8);
    EXPECT_FLOAT_EQ(unit.SqrDistance({0.5f, 0, 0}), 0);
}

TEST(Bounds, IntersectRayIsASlabTest) {
    const Bounds box({0, 0, 10}, {2, 2, 2});  // z from 9 to 11
    struct Case {
        Ray ray;
        bool hit;
        float distance;
    };
    for (const Case& c : std::vector<Case>{
             {Ray({0, 0, 0}, {0, 0, 1}), true, 9},
             {Ray({0.5f, -0.5f, 0}, {0, 0, 1}), true, 9},
             {Ray({0, 0, 0}, {0, 0, -1}), false, 0},  // box behind
             {Ray({2, 0, 0}, {0, 0, 1}), false, 0},   // parallel, beside the box
             {Ray({0, 0, 10}, {1, 0, 0}), true, 0},   // starts inside
             {Ray({-5, 0, 10}, {1, 0, 0}), true, 4},
             {Ray({0, 4.5f, 0}, {0, -0.5f, 1}), true, 9.0f * std::sqrt(1.25f)},  // slanted, through the near face
             {Ray({0, 6, 0}, {0, -0.5f, 1}), true, 10.0f * std::sqrt(1.25f)},    // enters through the top
             {Ray({0, 7, 0}, {0, -0.5f, 1}), false, 0},                          // still above at the far face
             {Ray({1, 1, 0}, {0, 0, 1}), true, 9},                               // along an edge
             {Ray({0, 0, 0}, {0, 0, 0}), false, 0},
         }) {
        // Starting at -1 proves that a miss resets the distance to 0. The slanted rays fall 0.5 in
        // y per unit of z: from y = 4.5 the ray is at y = 0 when z = 9, but from y = 6 it is still
        // at 1.5 there and enters through the top at z = 10.
        float d = -1;
        EXPECT_EQ(box.IntersectRay(c.ray, d), c.hit);
        EXPECT_NEAR(d, c.distance, 1e-4f);
        if (c.hit) {
            EXPECT_LT(box.SqrDistance(c.ray.GetPoint(d)), 1e-6f);
            EXPECT_TRUE(box.IntersectRay(c.ray));
        }
    }
}

}  // namespace
}  // namespace Engine
