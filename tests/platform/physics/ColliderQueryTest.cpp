/*
 * Checks what colliders report about their place in the world: the closest point to a given point,
 * the bounds, the colliders a sphere touches, the axis of a capsule and the lifetime of a physics
 * scene. A test makes its own World, fills it through the PhysicsTest helpers and compares the
 * answers with values worked out by hand. The static Physics queries look in the current world, so
 * the order in which worlds are made and destroyed matters in the last test.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/base/Log.h"
#include "platform/physics/Physics.h"
#include "tests/platform/physics/PhysicsTestWorld.h"

namespace Engine {
namespace {

using namespace PhysicsTest;

constexpr float SQRT2 = 1.41421356f;

// A point outside maps to the surface, a point inside maps to itself. The turned box has half size
// 1, so its nearest vertical edge is sqrt 2 from its centre, at z = 5 - sqrt 2. The stretched box
// has half sizes (2, 1, 1) about x = 20, so its face lies at x = 22 and (25, 3, 0) is clamped on
// two axes to (22, 1, 0).
TEST(ColliderClosestPoint, NearestSurfacePointOutsideAndThePointItselfInside) {
    World world;
    Collider* turned = AddBox(world, "turned", {{0, 0, 5}, {0, 45, 0}}, {2, 2, 2});
    Collider* stretched = AddBox(world, "stretched", {{20, 0, 0}, {}, {4, 2, 2}});
    Collider* sphere = AddSphere(world, "sphere", {{0, 0, 15}, {}, {2, 2, 2}}, 1);  // radius 2
    Collider* capsule = AddCapsule(world, "capsule", {{0, 0, 25}}, 0.5f, 3, 1);     // axis y from -1 to 1
    struct Case {
        std::string name;
        Collider* collider;
        Vector3 point, closest;
    };
    for (const Case& c : std::vector<Case>{
             {"turned box, near corner", turned, {0, 0, 0}, {0, 0, 5 - SQRT2}},
             {"turned box, inside", turned, {0.3f, 0.2f, 5.1f}, {0.3f, 0.2f, 5.1f}},
             {"stretched box, beside a face", stretched, {25, 0.5f, 0}, {22, 0.5f, 0}},
             {"stretched box, off an edge", stretched, {25, 3, 0}, {22, 1, 0}},
             {"scaled sphere", sphere, {0, 5, 15}, {0, 2, 15}},
             {"scaled sphere, inside", sphere, {0.5f, 1, 15}, {0.5f, 1, 15}},
             {"capsule side", capsule, {2, 0.5f, 25}, {0.5f, 0.5f, 25}},
             {"capsule end", capsule, {0, 4, 25}, {0, 1.5f, 25}},
             {"capsule, inside its end", capsule, {0.1f, 1.2f, 25}, {0.1f, 1.2f, 25}},
         }) {
        const Vector3 got = c.collider->ClosestPoint(c.point);
        ExpectNear(got, c.closest, c.name);
        // A case that expects its own point back is an inside case. The tolerance above is not
        // enough there: any rounding left by a trip through the collider's turned or scaled space
        // fails this check.
        if (c.point == c.closest) {
            EXPECT_TRUE(got.x == c.point.x && got.y == c.point.y && got.z == c.point.z) << c.name << ": exactly";
        }
    }
}

TEST(ColliderBounds, FollowTheWorldPose) {
    World world;
    // A y capsule turned 90 degrees about z lies along x.
    const Bounds capsule = AddCapsule(world, "c", {{0, 0, 5}, {0, 0, 90}}, 0.5f, 3, 1)->GetBounds();
    // The height 3 counts both round ends, so the capsule reaches 1.5 each way along x and its
    // radius 0.5 each way along y and z.
    ExpectNear(capsule.Min(), {-1.5f, -0.5f, 4.5f}, "capsule min");
    ExpectNear(capsule.Max(), {1.5f, 0.5f, 5.5f}, "capsule max");
    const Bounds box = AddBox(world, "b", {{1, 2, 3}, {0, 90, 0}, {1, 2, 3}}, {2, 1, 1}, {0, 0, 1})->GetBounds();
    // Local size (2, 1, 1) scaled to (2, 2, 3) and turned: x and z swap; the centre offset 3 goes to +x.
    ExpectNear(box.center, {4, 2, 3}, "box centre");
    ExpectNear(box.Size(), {3, 2, 2}, "box size");
}

TEST(OverlapSphere, FindsTouchedCollidersInCreationOrder) {
    World world;
    AddBox(world, "box", {{0, 0, 0}}, {2, 2, 2});
    AddSphere(world, "sphere", {{3, 0, 0}}, 0.5f);
    AddCapsule(world, "capsule", {{0, 3, 0}}, 0.5f, 2, 1);  // lowest point y = 2
    BoxCollider* trigger = AddBox(world, "trigger", {{-3, 0, 0}}, {2, 2, 2});
    trigger->isTrigger = true;
    trigger->GetGameObject()->SetLayer(4);
    auto names = [](const std::vector<Collider*>& found) {
        std::vector<std::string> out;
        for (Collider* c : found) out.push_back(c->GetGameObject()->GetName());
        return out;
    };
    using V = std::vector<std::string>;
    // The sphere's surface is 0.7 away and the box's face 0.8, yet the box comes first: results
    // are in creation order, not by distance.
    EXPECT_EQ(names(Physics::OverlapSphere({1.8f, 0, 0}, 0.9f)), (V{"box", "sphere"}));
    // Just short of the 0.7 to the sphere, so nothing is touched.
    EXPECT_EQ(names(Physics::OverlapSphere({1.8f, 0, 0}, 0.69f)), (V{}));
    EXPECT_EQ(names(Physics::OverlapSphere({0, 1.5f, 0}, 0.6f)), (V{"box", "capsule"}));
    // The trigger's face at x = -2 is 0.4 away and the box's face at x = -1 is 0.6 away, so radius
    // 0.5 reaches the trigger alone.
    EXPECT_EQ(names(Physics::OverlapSphere({-1.6f, 0, 0}, 0.5f)), (V{"trigger"}));
    EXPECT_EQ(
        names(Physics::OverlapSphere({-1.6f, 0, 0}, 0.5f, LayerMask::Everything(), QueryTriggerInteraction::Ignore)),
        (V{}));
    EXPECT_EQ(names(Physics::OverlapSphere({-1.6f, 0, 0}, 0.5f, LayerMask::Everything().Without(4))), (V{}));
    // A negative radius finds nothing, even from the centre of the box; a zero radius still works
    // as a point test.
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, -1)), (V{}));
    EXPECT_EQ(names(Physics::OverlapSphere({0.5f, 0, 0}, 0)), (V{"box"})) << "a point inside";
}

TEST(CapsuleCollider, ADirectionOutsideTheAxesIsReportedAndReadAsY) {
    CaptureSink log;
    World world;
    world.BeginDeferredAwake();  // as content loading does: fields set before creation
    CapsuleCollider* c = AddCapsule(world, "odd", {{0, 0, 5}}, 0.5f, 3, 7);
    world.EndDeferredAwake();
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "has direction 7"));
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray({0, 5, 5}, {0, -1, 0}), hit));
    // Read as y, the capsule's tip is at y = 1.5, so the ray from y = 5 travels 3.5. Along x or z
    // it would be met at y = 0.5, after 4.5.
    EXPECT_NEAR(hit.distance, 3.5f, 1e-5f);
    EXPECT_EQ(hit.GetCollider(), c);
}

TEST(PhysicsScene, ExistsWhileItsWorldHasEnabledColliders) {
    World world;
    EXPECT_EQ(PhysicsScene::Find(&world), nullptr);
    EXPECT_FALSE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1})));
    SphereCollider* s = AddSphere(world, "s", {{0, 0, 5}}, 1);
    ASSERT_NE(PhysicsScene::Find(&world), nullptr);
    s->SetEnabled(false);
    EXPECT_EQ(PhysicsScene::Find(&world), nullptr);
    {
        World other;  // the newest world is the current one: queries look there
        EXPECT_FALSE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1})));
        // The collider joins the scene of its own world, not that of the current one, so the
        // static query still misses while a query on that scene hits.
        s->SetEnabled(true);
        EXPECT_FALSE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1})));
        RaycastHit hit;
        EXPECT_TRUE(PhysicsScene::Find(&world)->Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit));
    }
    // With the inner world destroyed, the first one is current again.
    EXPECT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1})));
}

}  // namespace
}  // namespace Engine
