#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/physics/PhysicsShape.h"

namespace Engine {
namespace {

constexpr float SQRT2 = 1.41421356f;

PhysicsShape Cube(const Vector3& c, const Quaternion& q = Quaternion::Identity(), float half = 1.0f) {
    return PhysicsShape::Box(c, q, {half, half, half});
}

// Most cases have the two shapes' bounding boxes overlap, so only the exact test decides.
TEST(PhysicsShapeOverlap, EveryPairOfKindsDecidesTouchingExactly) {
    const Quaternion yaw45 = Quaternion::Euler(0, 45, 0);
    const Quaternion roll45 = Quaternion::Euler(0, 0, 45);
    const Quaternion pitch45 = Quaternion::Euler(45, 0, 0);
    struct Case {
        std::string name;
        PhysicsShape s, t;
        bool overlap;
    };
    const std::vector<Case> cases = {
        {"spheres touching", PhysicsShape::Sphere({0, 0, 0}, 1), PhysicsShape::Sphere({2, 0, 0}, 1), true},
        {"spheres apart", PhysicsShape::Sphere({0, 0, 0}, 1), PhysicsShape::Sphere({2.01f, 0, 0}, 1), false},
        // The box edge at x = y = 1 is 0.7071 from the sphere centre.
        {"sphere short of a box edge", PhysicsShape::Sphere({1.5f, 1.5f, 0}, 0.70f), Cube({0, 0, 0}), false},
        {"sphere reaching a box edge", PhysicsShape::Sphere({1.5f, 1.5f, 0}, 0.72f), Cube({0, 0, 0}), true},
        {"sphere inside a box", PhysicsShape::Sphere({0.2f, 0, 0}, 0.1f), Cube({0, 0, 0}), true},
        // A diamond (box turned 45 degrees) beside a cube's vertical edge: its facing side lies on
        // x + z = 2 * 2.2 - sqrt 2 = 2.99, past the cube's edge at x + z = 2.
        {"turned boxes apart on a face axis", Cube({0, 0, 0}), Cube({2.2f, 0, 2.2f}, yaw45), false},
        {"turned boxes overlapping", Cube({0, 0, 0}), Cube({1.6f, 0, 1.6f}, yaw45), true},
        // Two ridges (a cube rolled about z has a top edge along z at y = sqrt 2; one pitched about x
        // has a bottom edge along x): only the cross product of the edges (y) separates them.
        {"crossed edges apart", Cube({0, 0, 0}, roll45), Cube({0, 2 * SQRT2 + 0.1f, 0}, pitch45), false},
        {"crossed edges overlapping", Cube({0, 0, 0}, roll45), Cube({0, 2 * SQRT2 - 0.1f, 0}, pitch45), true},
        // The capsule's end at (0, 1) is sqrt(1.25) = 1.118 from the sphere centre.
        {"capsule and sphere apart", PhysicsShape::Capsule({0, -1, 0}, {0, 1, 0}, 0.5f),
         PhysicsShape::Sphere({1, 1.5f, 0}, 0.5f), false},
        {"capsule and sphere touching", PhysicsShape::Capsule({0, -1, 0}, {0, 1, 0}, 0.5f),
         PhysicsShape::Sphere({1, 1.5f, 0}, 0.62f), true},
        // Crossing capsules whose axes pass 1.05 (0.95) apart, far from their ends.
        {"crossed capsules apart", PhysicsShape::Capsule({-2, 0, 0}, {2, 0, 0}, 0.5f),
         PhysicsShape::Capsule({0, 1.05f, -2}, {0, 1.05f, 2}, 0.5f), false},
        {"crossed capsules touching", PhysicsShape::Capsule({-2, 0, 0}, {2, 0, 0}, 0.5f),
         PhysicsShape::Capsule({0, 0.95f, -2}, {0, 0.95f, 2}, 0.5f), true},
        // A diagonal capsule passing the cube's edge (1, 1) at 0.7071; both its ends are 1.5 away.
        {"capsule passing a box edge", PhysicsShape::Capsule({2.5f, 0.5f, 0}, {0.5f, 2.5f, 0}, 0.70f), Cube({0, 0, 0}),
         false},
        {"capsule grazing a box edge", PhysicsShape::Capsule({2.5f, 0.5f, 0}, {0.5f, 2.5f, 0}, 0.72f), Cube({0, 0, 0}),
         true},
        {"thin capsule through a box", PhysicsShape::Capsule({-3, 0.5f, 0}, {3, 0.5f, 0}, 0.01f), Cube({0, 0, 0}),
         true},
        {"capsule along a face, short", PhysicsShape::Capsule({-3, 1.3f, 0}, {3, 1.3f, 0}, 0.29f), Cube({0, 0, 0}),
         false},
        {"capsule along a face, reaching", PhysicsShape::Capsule({-3, 1.3f, 0}, {3, 1.3f, 0}, 0.31f), Cube({0, 0, 0}),
         true},
        // An upright capsule at (0.8, 0.8) in xz is (1.6 - sqrt 2) / sqrt 2 = 0.1315 from the diamond's side.
        {"upright capsule short of a turned box", PhysicsShape::Capsule({0.8f, -3, 0.8f}, {0.8f, 3, 0.8f}, 0.12f),
         Cube({0, 0, 0}, yaw45), false},
        {"upright capsule touching a turned box", PhysicsShape::Capsule({0.8f, -3, 0.8f}, {0.8f, 3, 0.8f}, 0.14f),
         Cube({0, 0, 0}, yaw45), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PhysicsShape::Overlap(c.s, c.t), c.overlap) << c.name;
        EXPECT_EQ(PhysicsShape::Overlap(c.t, c.s), c.overlap) << c.name << " (swapped)";
    }
}

TEST(PhysicsShapeBounds, TightAroundTurnedBoxesAndCapsules) {
    const Bounds box = Cube({0, 0, 5}, Quaternion::Euler(0, 45, 0)).GetBounds();
    EXPECT_NEAR(box.extents.x, SQRT2, 1e-5f);
    EXPECT_NEAR(box.extents.y, 1, 1e-5f);
    EXPECT_NEAR(box.extents.z, SQRT2, 1e-5f);
    EXPECT_EQ(box.center, Vector3(0, 0, 5));
    const Bounds capsule = PhysicsShape::Capsule({0, -1, 0}, {2, 1, 0}, 0.5f).GetBounds();
    EXPECT_EQ(capsule.Min(), Vector3(-0.5f, -1.5f, -0.5f));
    EXPECT_EQ(capsule.Max(), Vector3(2.5f, 1.5f, 0.5f));
}

}  // namespace
}  // namespace Engine
