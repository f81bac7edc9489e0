/*
 * Casts rays at boxes, spheres and capsules and checks the hit, its order among other hits and the
 * filters that can exclude it. The first tests build worlds of their own. The later ones share the
 * RaycastWorld fixture, whose two shapes stand one behind the other on a fixed ray, so the name or
 * distance of the nearest hit tells which collider the query accepted. They change layers, flags,
 * poses or fields between queries without stepping the world; a step is needed just where a
 * deferred destruction has to take effect.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/physics/Physics.h"
#include "tests/platform/physics/PhysicsTestWorld.h"

namespace Engine {
namespace {

using namespace PhysicsTest;

constexpr float SQRT2 = 1.41421356f;
constexpr float HALF_SQRT2 = 0.70710678f;

TEST(Raycast, HitsEachShapeAtTheHandComputedPointNormalAndDistance) {
    struct Case {
        std::string name;
        // Stored as a function so that the collider is made later, in the fresh world of its own
        // case.
        std::function<void(World&)> build;
        Ray ray;
        Vector3 point, normal;
        float distance;
    };
    const Ray alongZ({0, 0, 0}, {0, 0, 1});
    const std::vector<Case> cases = {
        {"box face",
         [](World& w) {
             AddBox(w, "b", {{0, 0, 5}}, {2, 2, 2});
         },
         alongZ,
         {0, 0, 4},
         {0, 0, -1},
         4},
        // Turned 45 degrees about y, the box's +x face runs from its near corner (0, 5 - sqrt 2) at
        // 45 degrees: at x = 0.5 it lies at z = 5 - sqrt 2 + 0.5.
        {"turned box",
         [](World& w) {
             // A positive turn about y takes +z towards +x and +x towards -z, which is why this
             // face's normal has a positive x and a negative z.
             AddBox(w, "b", {{0, 0, 5}, {0, 45, 0}}, {2, 2, 2});
         },
         Ray({0.5f, 0, 0}, {0, 0, 1}),
         {0.5f, 0, 5.5f - SQRT2},
         {HALF_SQRT2, 0, -HALF_SQRT2},
         5.5f - SQRT2},
        {"box stretched by its scale",
         [](World& w) {
             // The scale makes the half sizes (2, 1, 1). The ray at x = 1.5 would miss the
             // unscaled box, whose half width is 0.5.
             AddBox(w, "b", {{0, 0, 10}, {}, {4, 2, 2}});
         },
         Ray({1.5f, 0, 0}, {0, 0, 1}),
         {1.5f, 0, 9},
         {0, 0, -1},
         9},
        // The centre offset (0, 0, 1) turns with the object to (1, 0, 0).
        {"box centre turns with the object",
         [](World& w) {
             // The centre ends up at (1, 0, 5), and half a unit of depth puts the front face at z
             // = 4.5.
             AddBox(w, "b", {{0, 0, 5}, {0, 90, 0}}, {1, 1, 1}, {0, 0, 1});
         },
         Ray({1, 0, 0}, {0, 0, 1}),
         {1, 0, 4.5f},
         {0, 0, -1},
         4.5f},
        {"box from below",
         [](World& w) {
             // The yaw leaves the bottom face level: half the height 2 below y = 6 is y = 5, with
             // the normal straight down.
             AddBox(w, "b", {{0, 6, 0}, {0, 30, 0}}, {1, 2, 1});
         },
         Ray({0, 0, 0}, {0, 1, 0}),
         {0, 5, 0},
         {0, -1, 0},
         5},
        {"sphere centre",
         [](World& w) {
             AddSphere(w, "s", {{0, 0, 5}}, 1);
         },
         alongZ,
         {0, 0, 4},
         {0, 0, -1},
         4},
        // x = 0.6 meets the unit sphere where z = 5 - sqrt(1 - 0.36) = 4.2.
        {"sphere off centre",
         [](World& w) {
             AddSphere(w, "s", {{0, 0, 5}}, 1);
         },
         Ray({0.6f, 0, 0}, {0, 0, 1}),
         {0.6f, 0, 4.2f},
         {0.6f, 0, -0.8f},
         4.2f},
        {"sphere scaled by its largest axis",
         [](World& w) {
             // A sphere stays round under uneven scale. The largest size counts with its sign
             // dropped: 0.5 * |-3| = 1.5, so the front is at 5 - 1.5 = 3.5.
             AddSphere(w, "s", {{0, 0, 5}, {}, {1, -3, 2}}, 0.5f);
         },
         alongZ,
         {0, 0, 3.5f},
         {0, 0, -1},
         3.5f},
        {"sphere centre turns with the object",
         [](World& w) {
             // The offset along +x turns to -z, one unit nearer to the ray's origin.
             AddSphere(w, "s", {{0, 0, 5}, {0, 90, 0}}, 0.5f, {1, 0, 0});
         },  // centre at (0, 0, 4)
         alongZ,
         {0, 0, 3.5f},
         {0, 0, -1},
         3.5f},
        {"capsule side",
         [](World& w) {
             AddCapsule(w, "c", {{0, 0, 5}}, 0.5f, 3, 1);
         },  // axis from y = -1 to 1
         Ray({0, 0.5f, 0}, {0, 0, 1}),
         {0, 0.5f, 4.5f},
         {0, 0, -1},
         4.5f},
        // The top end is a sphere of radius 0.5 around (0, 1, 5): at x = 0.3 its surface is at y = 1.4.
        {"capsule end",
         [](World& w) {
             // The normal is the offset from that end's centre divided by the radius: (0.3, 0.4) /
             // 0.5 = (0.6, 0.8).
             AddCapsule(w, "c", {{0, 0, 5}}, 0.5f, 3, 1);
         },
         Ray({0.3f, 5, 5}, {0, -1, 0}),
         {0.3f, 1.4f, 5},
         {0.6f, 0.8f, 0},
         3.6f},
        {"capsule along x, height scaled",
         [](World& w) {
             // The x scale stretches the height to 4. The radius takes its scale from y and z, so
             // it stays 0.5.
             AddCapsule(w, "c", {{0, 0, 5}, {}, {2, 1, 1}}, 0.5f, 2, 0);
         },  // tips at x = +-2
         Ray({-10, 0, 5}, {1, 0, 0}),
         {-2, 0, 5},
         {-1, 0, 0},
         8},
        {"capsule radius scaled by the cross axes becomes a sphere",
         [](World& w) {
             // The larger of the cross scales, 3, makes the radius 1.5 while half the height is 1,
             // so no straight part is left. At y = 1 the surface is sqrt(2.25 - 1) = 1.118 before
             // the centre, at z = 3.882.
             AddCapsule(w, "c", {{0, 0, 5}, {}, {1, 1, 3}}, 0.5f, 2, 1);
         },  // radius 1.5 > height / 2
         Ray({0, 1, 0}, {0, 0, 1}),
         {0, 1, 5 - std::sqrt(1.5f * 1.5f - 1)},
         {0, 1 / 1.5f, -std::sqrt(1.5f * 1.5f - 1) / 1.5f},
         5 - std::sqrt(1.5f * 1.5f - 1)},
        {"capsule along z turned onto x, side",
         [](World& w) {
             // At x = 1.4 the ray is still within the straight part, so it meets the side at full
             // radius and not the curve of the end.
             AddCapsule(w, "c", {{0, 0, 5}, {0, 90, 0}}, 0.5f, 4, 2);
         },  // axis x from -1.5 to 1.5
         Ray({1.4f, 0, 0}, {0, 0, 1}),
         {1.4f, 0, 4.5f},
         {0, 0, -1},
         4.5f},
        {"capsule along z turned onto x, end",
         [](World& w) {
             // The tip is half the height from the centre, at x = 2, so the ray from x = 10
             // travels 8.
             AddCapsule(w, "c", {{0, 0, 5}, {0, 90, 0}}, 0.5f, 4, 2);
         },
         Ray({10, 0, 5}, {-1, 0, 0}),
         {2, 0, 5},
         {1, 0, 0},
         8},
        {"slanted ray onto a box top",
         [](World& w) {
             // The direction has length 5, and the expected distance is in world units, not in
             // multiples of that vector. The box starts at z = 2.5, where the ray is still at y =
             // 1.67, so it clears the front edge and lands on the top.
             AddBox(w, "b", {{0, 0, 3.5f}}, {2, 2, 2});
         },
         Ray({0, 5, 0}, {0, -4, 3}),  // reaches y = 1 after 5 units, at z = 3
         {0, 1, 3},
         {0, 1, 0},
         5},
    };
    for (const Case& c : cases) {
        World world;
        c.build(world);
        RaycastHit hit;
        // Stops the test on a miss, since the checks below read the hit.
        ASSERT_TRUE(Physics::Raycast(c.ray, hit)) << c.name;
        ExpectNear(hit.point, c.point, c.name + ": point");
        ExpectNear(hit.normal, c.normal, c.name + ": normal");
        EXPECT_NEAR(hit.distance, c.distance, 1e-4f) << c.name;
        // Tighter than the comparison above: the normal must have unit length even under scaled or
        // turned shapes.
        EXPECT_NEAR(hit.normal.Magnitude(), 1, 1e-5f) << c.name;
        ASSERT_NE(hit.GetCollider(), nullptr) << c.name;
    }
}

// The first four rays pass about 0.01 or less outside an edge or tip, close enough to catch a
// shape that is slightly too large. The fifth starts beyond the box and points away from it. The
// last has no direction and must miss instead of yielding a meaningless hit.
TEST(Raycast, MissesJustOutsideEachShape) {
    World world;
    AddBox(world, "box", {{0, 0, 10}, {}, {4, 2, 2}});  // half width 2
    AddSphere(world, "sphere", {{10, 0, 10}}, 1);
    AddCapsule(world, "capsule", {{20, 0, 10}}, 0.5f, 3, 1);        // top tip at y = 1.5
    AddBox(world, "turned", {{30, 0, 10}, {0, 45, 0}}, {2, 2, 2});  // reaches x = 30 +- sqrt 2
    for (const Ray& ray :
         {Ray({2.01f, 0, 0}, {0, 0, 1}), Ray({11.01f, 0, 0}, {0, 0, 1}), Ray({20, 1.51f, 0}, {0, 0, 1}),
          Ray({31.42f, 0, 0}, {0, 0, 1}), Ray({0, 0, 20}, {0, 0, 1}) /* box behind */, Ray({0, 0, 0}, {0, 0, 0})}) {
        EXPECT_FALSE(Physics::Raycast(ray)) << ray.Origin().x << " " << ray.Origin().z;
    }
}

// Each inner collider holds the origin, from which the ray starts. Neither its near side, which is
// behind, nor its far side, met from within, may count, so the hit must be the outer sphere at 10
// - 1 = 9.
TEST(Raycast, RayStartingInsideAColliderPassesThroughIt) {
    struct Case {
        std::string name;
        std::function<void(World&)> build;
    };
    for (const Case& c : std::vector<Case>{
             {"box",
              [](World& w) {
                  AddBox(w, "inner", {{0, 0, 0}, {0, 30, 0}}, {2, 2, 2});
              }},
             {"sphere",
              [](World& w) {
                  AddSphere(w, "inner", {{0, 0, 0.5f}}, 1);
              }},
             {"capsule across",
              [](World& w) {
                  // The axis runs from y = -0.2 to 1.8, so the origin lies on it and the ray
                  // leaves through the side.
                  AddCapsule(w, "inner", {{0, 0.8f, 0}}, 0.5f, 3, 1);
              }},
             // Along the axis of a long capsule the ray would otherwise meet the far end from inside.
             {"capsule along",
              [](World& w) {
                  AddCapsule(w, "inner", {{0, 0, 0}}, 0.5f, 6, 2);
              }},
         }) {
        World world;
        c.build(world);
        AddSphere(world, "outer", {{0, 0, 10}}, 1);
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit)) << c.name;
        EXPECT_EQ(hit.GetGameObject()->GetName(), "outer") << c.name;
        EXPECT_FLOAT_EQ(hit.distance, 9) << c.name;
        // The list form must skip the inner collider too, not just rank it after the outer one.
        EXPECT_EQ(Physics::RaycastAll(Ray({0, 0, 0}, {0, 0, 1})).size(), 1u) << c.name;
    }
    // Starting on the surface and going in is a hit at distance 0.
    World world;
    AddBox(world, "b", {{0, 0, 5}}, {2, 2, 2});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 4}, {0, 0, 1}), hit));
    EXPECT_FLOAT_EQ(hit.distance, 0);
}

// Two colliders on one ray, the box in front of the sphere. The world is declared first because
// the initialisers of the colliders use it.
struct RaycastWorld : ::testing::Test {
    World world;
    BoxCollider* near = AddBox(world, "near", {{0, 0, 3}}, {2, 2, 2});  // front face at z = 2
    SphereCollider* far = AddSphere(world, "far", {{0, 0, 10}}, 1);     // front at z = 9
    const Ray ray{{0, 0, 0}, {0, 0, 1}};

    // Gives the name of the object hit first, or "-" for a miss, so a test can state either
    // outcome as one string.
    std::string NearestName(float maxDistance = Physics::INFINITE_DISTANCE, LayerMask mask = LayerMask::Everything(),
                            QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal) {
        RaycastHit hit;
        return Physics::Raycast(ray, hit, maxDistance, mask, q) ? hit.GetGameObject()->GetName() : "-";
    }
};

// A surface exactly at the limit counts: the box at 2 and the sphere at 9. A negative limit finds
// nothing.
TEST_F(RaycastWorld, MaxDistanceIsInclusive) {
    EXPECT_EQ(NearestName(1.99f), "-");
    EXPECT_EQ(NearestName(2.0f), "near");
    EXPECT_EQ(NearestName(-1.0f), "-");
    EXPECT_EQ(Physics::RaycastAll(ray, 8.99f).size(), 1u);
    EXPECT_EQ(Physics::RaycastAll(ray, 9.0f).size(), 2u);
}

TEST_F(RaycastWorld, LayerMasksSelectByTheObjectsLayer) {
    // The collider is already in the scene, so the queries below must notice a layer changed after
    // it was added. The sphere keeps the default layer 0.
    near->GetGameObject()->SetLayer(8);
    struct Case {
        LayerMask mask;
        std::string nearest;
    };
    for (const Case& c : std::vector<Case>{{LayerMask::Everything(), "near"},
                                           {LayerMask::FromLayers({8}), "near"},
                                           {LayerMask::Everything().Without(8), "far"},
                                           {LayerMask::FromLayers({0, 5}), "far"},
                                           {LayerMask::FromLayers({3}), "-"},
                                           {LayerMask::Nothing(), "-"},
                                           {1u << 8, "near"}}) {
        EXPECT_EQ(NearestName(Physics::INFINITE_DISTANCE, c.mask), c.nearest) << c.mask.value;
    }
    // Layers run from 0 to 31. Numbers outside that range set no bit and are contained in no mask,
    // not even Everything; they must not wrap round, as 32 would to layer 0.
    EXPECT_TRUE(LayerMask::FromLayers({0, 31}).Contains(31));
    EXPECT_FALSE(LayerMask::FromLayers({32, -1}).Contains(0));
    EXPECT_EQ(LayerMask::FromLayers({32, -1}).value, 0u);
    EXPECT_FALSE(LayerMask::Everything().Contains(32));
}

TEST_F(RaycastWorld, TriggersFollowTheQueryOrTheGlobalSetting) {
    near->isTrigger = true;
    using Q = QueryTriggerInteraction;
    EXPECT_EQ(NearestName(Physics::INFINITE_DISTANCE, LayerMask::Everything(), Q::UseGlobal), "near");
    EXPECT_EQ(NearestName(Physics::INFINITE_DISTANCE, LayerMask::Everything(), Q::Ignore), "far");
    // This setting is shared by the whole process, so it is put back at the end; otherwise later
    // tests would miss their triggers. The checks between are EXPECTs, which let the test run on
    // to that line after a failure.
    Physics::SetQueriesHitTriggers(false);
    EXPECT_EQ(NearestName(Physics::INFINITE_DISTANCE, LayerMask::Everything(), Q::UseGlobal), "far");
    // An explicit choice in the query wins over the global setting, in this direction as in the
    // Ignore case above.
    EXPECT_EQ(NearestName(Physics::INFINITE_DISTANCE, LayerMask::Everything(), Q::Collide), "near");
    Physics::SetQueriesHitTriggers(true);
}

TEST_F(RaycastWorld, RaycastAllSortsNearestFirstWithTiesInCreationOrder) {
    // Made far to near, plus a twin of "mid" at the same spot and one off the ray.
    AddBox(world, "mid", {{0, 0, 6}});
    // The unit box and this sphere of radius 0.5 both have their front at z = 5.5, which makes an
    // exact tie. The far sphere was created before either, so creation order alone would give
    // another list.
    AddSphere(world, "midTwin", {{0, 0, 6}}, 0.5f);
    AddSphere(world, "aside", {{5, 0, 6}}, 0.5f);
    std::vector<RaycastHit> hits = Physics::RaycastAll(ray);
    std::vector<std::string> names;
    std::vector<float> distances;
    for (const RaycastHit& h : hits) {
        names.push_back(h.GetGameObject()->GetName());
        distances.push_back(h.distance);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"near", "mid", "midTwin", "far"}));
    EXPECT_EQ(distances, (std::vector<float>{2, 5.5f, 5.5f, 9}));
    // The filling form reuses the caller's vector.
    std::vector<RaycastHit> reused(7);
    // The limit 6 keeps the hits at 2, 5.5 and 5.5 and drops the one at 9. The seven old elements
    // must be replaced, not added to, and the return value is the new size.
    EXPECT_EQ(Physics::RaycastAll(ray, reused, 6.0f), 3u);
    EXPECT_EQ(reused.size(), 3u);
    RaycastHit nearest;
    ASSERT_TRUE(Physics::Raycast(ray, nearest, 100.0f));
    EXPECT_EQ(nearest.GetGameObject()->GetName(), "near");
}

// Disabling the collider and deactivating its object both take effect at the next query, and
// undoing either brings the hit back, with no step between.
TEST_F(RaycastWorld, OnlyEnabledCollidersOnActiveObjectsAreHit) {
    near->SetEnabled(false);
    EXPECT_EQ(NearestName(), "far");
    EXPECT_FALSE(near->IsInPhysicsScene());
    near->SetEnabled(true);
    EXPECT_EQ(NearestName(), "near");
    near->GetGameObject()->SetActive(false);
    EXPECT_EQ(NearestName(), "far");
    near->GetGameObject()->SetActive(true);
    EXPECT_EQ(NearestName(), "near");

    // This hit outlives its collider. After the step has carried out the destruction, GetCollider
    // must give null and not a stale pointer.
    RaycastHit kept;
    ASSERT_TRUE(Physics::Raycast(ray, kept));
    world.Destroy(near->GetGameObject());
    EXPECT_EQ(NearestName(), "near") << "destruction waits for the end of the frame";
    world.Step();
    EXPECT_EQ(NearestName(), "far");
    EXPECT_EQ(kept.GetCollider(), nullptr) << "a kept hit does not keep its collider";
    // The sphere alone is left in the scene's list.
    EXPECT_EQ(PhysicsScene::Find(&world)->Colliders().size(), 1u);
}

TEST_F(RaycastWorld, ColliderRaycastTestsThatColliderAlone) {
    RaycastHit hit;
    ASSERT_TRUE(far->Raycast(ray, hit, 100));  // "near" is in the way, but not asked
    EXPECT_FLOAT_EQ(hit.distance, 9);
    EXPECT_EQ(hit.GetCollider(), far);
    // The maximum distance still applies: the sphere's front is at 9.
    EXPECT_FALSE(far->Raycast(ray, hit, 8.5f));
    far->SetEnabled(false);
    // A disabled collider is not hit even when asked directly.
    EXPECT_FALSE(far->Raycast(ray, hit, 100));
}

TEST_F(RaycastWorld, CollidersFollowTheirTransformBetweenQueries) {
    Transform* parent = world.CreateGameObject("parent")->GetTransform();
    // False keeps the local pose instead of the world pose. The parent is still at the origin, so
    // the box does not move yet.
    near->GetTransform()->SetParent(parent, false);
    parent->SetPosition({0, 0, 2});  // near's front face moves to z = 4
    EXPECT_NEAR(Physics::RaycastAll(ray)[0].distance, 4, 1e-5f);
    parent->SetLocalScale({1, 1, 2});  // centre to z = 2 + 6, half depth 2: front at 6
    // The sphere's front is at 9, so the box at 6 is still first in the sorted list.
    EXPECT_NEAR(Physics::RaycastAll(ray)[0].distance, 6, 1e-5f);
    // Carries the box five units aside, clear of the ray.
    parent->SetPosition({5, 0, 0});
    EXPECT_EQ(NearestName(), "far");
}

// Authored values edited between two queries, with nothing moving: each is seen at the next query,
// whether assigned or edited in place (as reflection writes them).
TEST_F(RaycastWorld, CollidersFollowTheirAuthoredValuesBetweenQueries) {
    // Returns -1 for a miss, which no hit distance can equal. It ignores triggers, so a change of
    // isTrigger shows up as a change of distance.
    auto nearest = [this] {
        RaycastHit hit;
        return Physics::Raycast(ray, hit, Physics::INFINITE_DISTANCE, LayerMask::Everything(),
                                QueryTriggerInteraction::Ignore)
                   ? hit.distance
                   : -1.0f;
    };
    EXPECT_NEAR(nearest(), 2, 1e-5f);
    near->center = Vector3(0, 0, 2);  // front face at z = 4
    EXPECT_NEAR(nearest(), 4, 1e-5f);
    // Writes one component in place, without assigning the whole vector; the collider must notice
    // this as well.
    near->size.Edit().z = 6;  // centre z = 5, half depth 3: front at 2
    EXPECT_NEAR(nearest(), 2, 1e-5f);
    near->isTrigger = true;  // ignored by this query: the sphere, front at z = 9
    EXPECT_NEAR(nearest(), 9, 1e-5f);
    // The box is still an ignored trigger, so the grown sphere is met first, at 10 - 4 = 6.
    far->radius = 4;
    EXPECT_NEAR(nearest(), 6, 1e-5f);
    near->isTrigger = false;
    EXPECT_NEAR(nearest(), 2, 1e-5f);
}

}  // namespace
}  // namespace Engine
