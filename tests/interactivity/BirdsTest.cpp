/*
 * Checks a flock of birds from spawning to flight: which points they start from, how each steering
 * rule becomes acceleration, how they wrap at the volume's faces and how neighbours are found. Two
 * closing tests cover particles driven by hand speed and an object revealed by the camera's
 * distance. A flock test registers data with Kind(), builds the scene with Make(), and then
 * spawns, by Spawn() or by running world frames; Bird() and Place() need spawned birds. Tests of
 * exact numbers start from QuietKind() and switch on single rules, while those of general
 * properties fly LivelyKind().
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "app/RunSession.h"
#include "interactivity/birds/BoidBirds.h"
#include "interactivity/birds/BoidBirdsData.h"
#include "interactivity/birds/BoidBirdsManager.h"
#include "interactivity/birds/EasterEggHandler.h"
#include "interactivity/birds/PalmParticleBehaviour.h"
#include "platform/base/Log.h"
#include "platform/math/Random.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"

namespace {

using namespace Engine;
using Velmora::BirdsConfiguration;
using Velmora::BoidBirds;
using Velmora::BoidBirdsData;
using Velmora::BoidBirdsManager;

// A data asset whose rules are all off: tests switch on what they look at.
std::unique_ptr<BoidBirdsData> QuietKind() {
    auto d = std::make_unique<BoidBirdsData>();
    d->cohesionInfluence = d->separationInfluence = d->alignmentInfluence = d->wanderInfluence = 0.0f;
    d->randomVelocityMagnitude = 0.0f;
    // Far above the unit-sized steering the tests expect, so clamping to these limits can't alter
    // an expected value.
    d->maxAcceleration = 100.0f;
    d->maxVelocity = 100.0f;
    return d;
}

// A flight volume centred on the origin, a bird template and a manager; frames of 0.1 s.
struct FlockRig {
    explicit FlockRig(uint32_t seed = 7) : session(Velmora::App::RunServices{{}, 0.1, {}, seed}) {}

    // Has to stay ahead of world, which binds to it: members are initialised in declaration order.
    Velmora::App::RunSession session;
    World& world = session.World();
    // Owns the data the configurations point to. Each asset has its own allocation, so pointers
    // handed out by Kind() survive the vector growing.
    std::vector<std::unique_ptr<BoidBirdsData>> kinds;
    BoidBirdsManager* manager = nullptr;

    BoidBirdsData* Kind(std::unique_ptr<BoidBirdsData> d) {
        kinds.push_back(std::move(d));
        return kinds.back().get();
    }
    // Only sets the scene up; no bird exists until Spawn() or a world frame. The order of counts
    // decides the bird indices: {{a, 7}, {b, 5}} gives a the birds 0 to 6 and b the birds 7 to 11.
    BoidBirdsManager* Make(const Vector3& volume, std::vector<std::pair<BoidBirdsData*, int>> counts, int spawns) {
        GameObject* box = world.CreateGameObject("Volume");
        auto* collider = box->AddComponent<BoxCollider>();
        collider->size = volume;
        GameObject* bird = world.CreateGameObject("Bird");
        BoidBirds* prototype = bird->AddComponent<BoidBirds>();
        manager = world.CreateGameObject("Flock")->AddComponent<BoidBirdsManager>();
        manager->boidBirdTemplate = prototype;
        manager->spawnCollider = collider;
        for (auto& [data, count] : counts) manager->birdsConfigurations.push_back(BirdsConfiguration{data, count});
        manager->amountOfSpawns = spawns;
        return manager;
    }
    // at() throws for an index without a bird, so a test on an unspawned flock fails here instead
    // of reading past the end.
    BoidBirds* Bird(size_t i) const { return manager->spawnedAgents.at(i).Get(); }
    // Puts bird i at a point with a velocity, as if it had flown there.
    void Place(size_t i, const Vector3& p, const Vector3& v = {}) {
        // Writes the agent's own state, not its transform. A step moves the birds again, so a test
        // that needs exact distances places them anew before each step.
        Bird(i)->position = p;
        Bird(i)->velocity = v;
    }
};

// FlockRig stands apart from the fixture so that a test can build further rigs, with a fresh world
// or another seed.
struct Flock : FlockRig, ::testing::Test {};

TEST_F(Flock, TwelveBirdsOverFourPointsTakeThePointsZeroToTwoInTurnAndLeaveTheFourthUnused) {
    BoidBirdsData* a = Kind(QuietKind());
    BoidBirdsData* b = Kind(QuietKind());
    Make({10, 10, 10}, {{a, 7}, {b, 5}}, 4);
    manager->Spawn();
    ASSERT_EQ(manager->spawnedAgents.size(), 12u);
    const auto& points = manager->SpawnPoints();
    ASSERT_EQ(points.size(), 4u);
    for (const Vector3& p : points) {
        EXPECT_LE(std::abs(p.x), 5.0f);
        EXPECT_LE(std::abs(p.y), 5.0f);
        EXPECT_LE(std::abs(p.z), 5.0f);
    }
    // 12 birds / 4 points = 3, so points 0 to 2 serve. The turn starts afresh with each kind: bird
    // 6, the last of a, is on point 0, and bird 7, the first of b, is on point 0 again.
    const int expected[12] = {0, 1, 2, 0, 1, 2, 0, 0, 1, 2, 0, 1};
    for (size_t i = 0; i < 12; ++i) {
        EXPECT_EQ(Bird(i)->Position(), points[static_cast<size_t>(expected[i])]) << "bird " << i;
        EXPECT_EQ(Bird(i)->Config(), i < 7 ? a : b);
        EXPECT_EQ(Bird(i)->GetTransform()->Parent(), manager->GetTransform());
    }
}

TEST_F(Flock, CountsOutsideOnePointPerKindToAllPointsAreBroughtIntoRangeWithAWarning) {
    struct Case {
        int birds, spawns, usedPoints;
    };
    // 3 birds over 5 points (q = 0): each bird its own point; 30 over 4 (q = 7): only the 4 made.
    for (const Case c : {Case{3, 5, 3}, Case{30, 4, 4}}) {
        // A rig and a log for each case, so the first case's birds and warning can't satisfy the
        // second. The sink exists before Spawn() to catch what that logs.
        FlockRig fresh;
        CaptureSink log;
        BoidBirdsData* k = fresh.Kind(QuietKind());
        fresh.Make({10, 10, 10}, {{k, c.birds}}, c.spawns);
        fresh.manager->Spawn();
        ASSERT_EQ(fresh.manager->spawnedAgents.size(), static_cast<size_t>(c.birds));
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "spawn points"));
        // The turn wraps at the points in use: with 30 birds over 4 points, birds 0, 4 and 8 share
        // point 0.
        for (size_t i = 0; i < static_cast<size_t>(c.birds); ++i)
            EXPECT_EQ(fresh.Bird(i)->Position(), fresh.manager->SpawnPoints()[i % static_cast<size_t>(c.usedPoints)]);
    }
}

TEST_F(Flock, WithoutTemplateOrVolumeNothingIsSpawnedAndTheReasonIsLogged) {
    CaptureSink log;
    BoidBirdsData* k = Kind(QuietKind());
    Make({10, 10, 10}, {{k, 4}}, 2);
    // The template stays set, so the volume alone is what holds the flock back. The second frame
    // must not bring birds either.
    manager->spawnCollider = nullptr;
    world.Step();
    world.Step();
    EXPECT_TRUE(manager->spawnedAgents.empty());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "spawnCollider is not set"));
}

TEST_F(Flock, ALoneBirdSteersByWanderingOnly) {
    auto d = QuietKind();
    d->cohesionInfluence = d->separationInfluence = d->alignmentInfluence = 5.0f;
    BoidBirdsData* k = Kind(std::move(d));
    Make({100, 100, 100}, {{k, 2}}, 2);
    manager->Spawn();
    // 60 units apart, too far for any rule to find a neighbour, however strong its influence.
    Place(0, {-30, 0, 0}, {1, 0, 0});
    Place(1, {30, 0, 0}, {0, 1, 0});
    manager->Step(0.1f);
    EXPECT_EQ(Bird(0)->acceleration, Vector3::Zero()) << "no neighbour, no wander influence: no steering";
    // k is the live asset the birds read, so the change takes effect on the next step without a
    // respawn.
    k->wanderInfluence = 2.0f;
    manager->Step(0.1f);
    EXPECT_NEAR(Bird(0)->acceleration.Magnitude(), 2.0f, 1e-4f) << "only the (unit) wander direction, weighted";
}

TEST_F(Flock, EachRuleSteersByItsNeighboursAndTwoBirdsAtOnePointAddNothingToEachOthersSeparation) {
    BoidBirdsData* k = Kind(QuietKind());
    Make({100, 100, 100}, {{k, 2}}, 2);
    manager->Spawn();
    struct Case {
        // A pointer to member lets one loop switch on whichever rule the case is about.
        float BoidBirdsData::*influence;
        Vector3 other;
        Vector3 otherVelocity;
        Vector3 expected;
    };
    // The steering has unit length whatever the distance or speed: cohesion towards a neighbour 2
    // away is (0, 1, 0), alignment to a velocity of (0, 0, 3) is (0, 0, 1). Two birds at one point
    // have no direction between them, and the result has to be zero rather than NaN.
    const Case cases[] = {
        {&BoidBirdsData::cohesionInfluence, {1, 0, 0}, {}, {1, 0, 0}},
        {&BoidBirdsData::separationInfluence, {0.5f, 0, 0}, {}, {-1, 0, 0}},
        {&BoidBirdsData::alignmentInfluence, {1, 0, 0}, {0, 0, 3}, {0, 0, 1}},
        {&BoidBirdsData::separationInfluence, {0, 0, 0}, {}, {0, 0, 0}},
        {&BoidBirdsData::cohesionInfluence, {0, 0, 0}, {}, {0, 0, 0}},
        // Neighbour radii are inclusive: the default cohesion radius is 2.
        {&BoidBirdsData::cohesionInfluence, {0, 2, 0}, {}, {0, 1, 0}},
        {&BoidBirdsData::cohesionInfluence, {0, 2.01f, 0}, {}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        // All rules off first, or the previous case's rule would still steer.
        k->cohesionInfluence = k->separationInfluence = k->alignmentInfluence = 0.0f;
        k->*c.influence = 1.0f;
        Place(0, {0, 0, 0});
        Place(1, c.other, c.otherVelocity);
        manager->Step(0.1f);
        EXPECT_LT((Bird(0)->acceleration - c.expected).Magnitude(), 1e-5f)
            << "neighbour at " << c.other.x << "," << c.other.y << "," << c.other.z;
    }
}

TEST_F(Flock, WithAFieldOfViewOnlyNeighboursAlongTheBirdsPositionVectorCount) {
    auto d = QuietKind();
    d->cohesionInfluence = 1.0f;
    d->useFOV = true;
    d->fovAngle = 90.0f;
    BoidBirdsData* k = Kind(std::move(d));
    Make({100, 100, 100}, {{k, 2}}, 2);
    manager->Spawn();
    // The velocity is zero, so the view direction can't come from it; the bird sits off the origin
    // because its position vector needs a length to point anywhere.
    Place(0, {5, 0, 0});
    Place(1, {6, 0, 0});  // ahead along (5, 0, 0): counted
    manager->Step(0.1f);
    EXPECT_GT(Bird(0)->acceleration.x, 0.9f);
    Place(0, {5, 0, 0});
    Place(1, {4, 0, 0});  // behind: 180 degrees
    manager->Step(0.1f);
    EXPECT_EQ(Bird(0)->acceleration, Vector3::Zero());
}

TEST_F(Flock, ABirdLeavingThroughPlusXReentersAtMinusXWithTheSameVelocity) {
    BoidBirdsData* k = Kind(QuietKind());
    Make({10, 10, 10}, {{k, 1}}, 1);
    manager->Spawn();
    // 4.95 + 1 × 0.1 = 5.05 passes the face at 5. The bird lands exactly on the face at -5; the
    // 0.05 of overshoot isn't carried over.
    Place(0, {4.95f, 1, 2}, {1, 0, 0});
    manager->Step(0.1f);
    EXPECT_FLOAT_EQ(Bird(0)->position.x, -5.0f);
    EXPECT_FLOAT_EQ(Bird(0)->position.y, 1.0f);
    EXPECT_EQ(Bird(0)->velocity, Vector3(1, 0, 0));
    EXPECT_EQ(Bird(0)->GetTransform()->Position(), Bird(0)->position);
    EXPECT_LT((Bird(0)->GetTransform()->Forward() - Vector3(1, 0, 0)).Magnitude(), 1e-5f) << "faces its velocity";
}

// A lively flock of the bundled kinds' sort, stepped by frames.
std::unique_ptr<BoidBirdsData> LivelyKind() {
    // The influences aren't set here, so the class defaults apply, unlike in QuietKind().
    auto d = std::make_unique<BoidBirdsData>();
    d->cohesionNeighbourRadius = 3.0f;
    d->separationNeighbourRadius = 1.0f;
    d->alignmentNeighbourRadius = 2.5f;
    d->maxVelocity = 5.0f;
    d->maxAcceleration = 4.0f;
    d->randomVelocityMagnitude = 3.0f;
    d->wanderJitter = 2.0f;
    return d;
}

TEST_F(Flock, BirdsStayInsideTheVolumeFrameAfterFrame) {
    BoidBirdsData* k = Kind(LivelyKind());
    Make({20, 8, 20}, {{k, 300}}, 20);
    // 400 frames of 0.1 s at up to 5 units a second allow 200 units of flight, ten times the
    // volume's width, so there is ample time to reach the faces.
    for (int f = 0; f < 400; ++f) {
        world.Step();
        for (const auto& ref : manager->spawnedAgents) {
            const Vector3 p = ref->GetTransform()->Position();
            // Half the volume's size, inclusive, since a wrapped bird sits on the face itself.
            ASSERT_LE(std::abs(p.x), 10.0f);
            ASSERT_LE(std::abs(p.y), 4.0f);
            ASSERT_LE(std::abs(p.z), 10.0f);
        }
    }
}

std::vector<Vector3> FlyFor(uint32_t seed, int frames) {
    // A rig of its own keeps the runs independent. Positions come back in spawn order, so two
    // results compare bird by bird.
    FlockRig run(seed);
    BoidBirdsData* k = run.Kind(LivelyKind());
    run.Make({20, 8, 20}, {{k, 60}}, 8);
    // What else the run draws from the main sequence must not change the flock.
    for (uint32_t i = 0; i < seed % 3; ++i) Random::Value();
    for (int f = 0; f < frames; ++f) run.world.Step();
    std::vector<Vector3> out;
    for (const auto& ref : run.manager->spawnedAgents) out.push_back(ref->position);
    return out;
}

TEST(FlockRuns, TwoRunsWithOneSeedFlyAlikeAndAnotherSeedFliesOtherwise) {
    const std::vector<Vector3> first = FlyFor(4, 120);
    // Exact float equality, without a tolerance: even a different order of summing can show up
    // here.
    EXPECT_EQ(first, FlyFor(4, 120));
    EXPECT_NE(first, FlyFor(5, 120));
}

TEST_F(Flock, NeighbourQueriesFindExactlyTheBirdsWithinTheRadiusInSpawnOrder) {
    BoidBirdsData* k = Kind(LivelyKind());
    Make({12, 12, 12}, {{k, 400}}, 40);
    // 400 birds / 40 points = 10, so they start stacked on 10 points; a few frames spread them
    // out.
    for (int f = 0; f < 5; ++f) world.Step();
    // Radius 0 matches only birds at exactly the same point. 1e30 squared overflows a float to
    // infinity, which every finite distance passes, so all 399 others must come back.
    for (float radius : {0.0f, 0.7f, 3.0f, 9.0f, 1e30f}) {
        for (size_t i = 0; i < 400; i += 37) {
            const BoidBirds& agent = *Bird(i);
            // The plain definition to compare with: straight-line distance, without wrapping
            // through the faces, the bird itself left out. Comparing vectors checks the order as
            // well as the members.
            std::vector<BoidBirds*> expected;
            for (const auto& ref : manager->spawnedAgents)
                if (ref.Get() != &agent && (ref->position - agent.position).SqrMagnitude() <= radius * radius)
                    expected.push_back(ref.Get());
            EXPECT_EQ(manager->GetNeighbours(agent, radius), expected) << "radius " << radius << ", bird " << i;
        }
    }
}

TEST(PalmParticles, TheHandsSpeedSetsEachEnabledPropertyBetweenItsTwoValues) {
    Velmora::App::RunSession session{Velmora::App::RunServices{{}, 0.1, {}}};
    GameObject* go = session.World().CreateGameObject("Palm");
    auto* ps = go->AddComponent<ParticleSystem>();
    auto* palm = go->AddComponent<Velmora::PalmParticleBehaviour>();
    palm->mainParticle = ps;
    // Far from the 0.00175 the gravity option writes below, so an unwanted write would show.
    ps->main.gravityModifier = 0.5f;
    struct Case {
        float speed, t, size, rateOverTime, rateOverDistance;
    };
    // Speed 0.6 is the midpoint: t = 0.5 gives a size halfway between 0.01 and 0.02 and a rate
    // over distance halfway between 40 and 150, which is 95. Speed 0.1 gives the lower values, and
    // 3.0 the upper ones.
    for (const Case c : {Case{0.6f, 0.5f, 0.015f, 12.5f, 95.0f}, Case{0.1f, 0.0f, 0.01f, 0.0f, 40.0f},
                         Case{3.0f, 1.0f, 0.02f, 25.0f, 150.0f}}) {
        palm->ApplySpeed(c.speed);
        EXPECT_FLOAT_EQ(palm->currentSpeedT, c.t);
        EXPECT_NEAR(ps->main.startSize.constant, c.size, 1e-6f);
        EXPECT_NEAR(ps->emission.rateOverTime.constant, c.rateOverTime, 1e-4f);
        EXPECT_NEAR(ps->emission.rateOverDistance.constant, c.rateOverDistance, 1e-4f);
        EXPECT_FLOAT_EQ(ps->main.gravityModifier, 0.5f) << "the gravity option is off by default";
    }
    palm->modifyParticleGravity = true;
    palm->ApplySpeed(0.6f);
    EXPECT_NEAR(ps->main.gravityModifier, 0.00175f, 1e-7f);
}

TEST(EasterEgg, AHiddenObjectShowsAt99CentimetresFromTheOriginAndHidesAtOneMetre) {
    Velmora::App::RunSession session{Velmora::App::RunServices{{}, 0.1, {}}};
    World& world = session.World();
    GameObject* cameraObject = world.CreateGameObject("Head");
    cameraObject->SetTag(Camera::MAIN_CAMERA_TAG);
    cameraObject->AddComponent<Camera>();
    GameObject* egg = world.CreateGameObject("Egg");
    egg->GetTransform()->SetPosition({2, 1, 0});
    // The hidden object is a child, so switching it off leaves the egg and its handler active.
    GameObject* feather = world.CreateGameObject("Feather", nullptr, egg->GetTransform());
    auto* handler = egg->AddComponent<Velmora::EasterEggHandler>();
    handler->hidden.emplace_back(feather);
    handler->hidden.emplace_back(nullptr);  // a missing entry is passed over
    handler->origin = egg->GetTransform();
    struct Case {
        float distance;
        bool shown;
    };
    // Each case after the first flips the state, and Found() goes back to false when the viewer
    // leaves. Exactly 1 m already counts as too far; 2 + 1.0 is exact in float, so rounding can't
    // blur that case.
    for (const Case c : {Case{3.0f, false}, Case{0.99f, true}, Case{1.0f, false}, Case{0.5f, true}}) {
        cameraObject->GetTransform()->SetPosition({2 + c.distance, 1, 0});
        world.Step();
        EXPECT_EQ(feather->ActiveSelf(), c.shown) << "at " << c.distance << " m";
        EXPECT_EQ(handler->Found(), c.shown);
    }
}

}  // namespace
