/*
 * Checks how particles move and how their colour and size change with age. Particles are emitted
 * by hand or written in with SetParticles, the world runs a set number of frames, 72 to the
 * second, and the particles read back are compared with values worked out by hand. The noise test
 * has no such values, so it compares systems with each other and with an upper bound.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/platform/particles/ParticleTestWorld.h"

namespace Engine {
namespace {

using namespace ParticleTest;

// Expected positions follow v·t + ½·a·t², with a = 9.81 times the gravity modifier. The tolerance
// of 2e-3 is tight on purpose: adding a whole frame's change of velocity before each move would be
// off by about ½·9.81/72 = 0.07 after one second.
TEST(ParticleMotion, VelocityGravityAndVelocityOverLifetimeIntegrateExactly) {
    struct Case {
        std::string name;
        float speed, gravityModifier, simulationSpeed, extraX;
        int frames;
        Vector3 position, velocity;
    };
    const float g = 9.81f;
    // Half gravity runs for 2 s: ½·4.905·2² = 9.81 down, written as 0.25·g·4, at a speed of
    // 4.905·2 = g. At double speed 36 frames count as a full second, so the results equal those of
    // the case with 72 frames at normal speed.
    for (const Case& c : std::vector<Case>{
             {"speed alone", 3, 0, 1, 0, 72, {0, 0, 3}, {0, 0, 3}},
             {"speed and gravity", 3, 1, 1, 0, 72, {0, -0.5f * g, 3}, {0, -g, 3}},
             {"half gravity", 0, 0.5f, 1, 0, 144, {0, -0.25f * g * 4, 0}, {0, -g, 0}},
             {"double speed, half the frames", 3, 1, 2, 0, 36, {0, -0.5f * g, 3}, {0, -g, 3}},
             {"velocity over lifetime adds a drift", 3, 0, 1, 2, 72, {2, 0, 3}, {0, 0, 3}},
         }) {
        World world;
        ParticleSystem* ps = AddSystem(world, c.name, [&](ParticleSystem& p) {
            p.main.startSpeed = c.speed;
            p.main.gravityModifier = c.gravityModifier;
            p.main.simulationSpeed = c.simulationSpeed;
            p.velocityOverLifetime.enabled = c.extraX != 0;
            // This drift moves the particle but is not added to its own velocity, which is why the
            // last case expects x = 2 in the position and 0 in the velocity.
            p.velocityOverLifetime.x = c.extraX;
        });
        ps->Emit(1);
        Frames(world, c.frames);
        const std::vector<Particle> p = Particles(*ps);
        ASSERT_EQ(p.size(), 1u) << c.name;
        ExpectNear(p[0].position, c.position, c.name + ": position", 2e-3f);
        ExpectNear(p[0].velocity, c.velocity, c.name + ": velocity", 2e-3f);
    }
}

TEST(ParticleMotion, ColourAndSizeFollowTheirOverLifetimeModules) {
    World world;
    ParticleSystem* ps = AddSystem(world, "fade", [](ParticleSystem& p) {
        p.main.startLifetime = 1.0f;
        p.main.startSize = 2.0f;
        p.main.startColor = Color(1, 1, 1, 1);
        p.colorOverLifetime.enabled = true;
        p.colorOverLifetime.color =
            Gradient({{Color(1, 0, 0), 0.0f}, {Color(0, 0, 1), 1.0f}}, {{1.0f, 0.0f}, {0.0f, 1.0f}});
        p.sizeOverLifetime.enabled = true;
        // The curve runs from 0 to 1 and is scaled by 3, then multiplies the start size of 2: at
        // age 0.25 the size is 0.25·3·2 = 1.5.
        p.sizeOverLifetime.size = MinMaxCurve::FromCurve(AnimationCurve::Linear(0, 0, 1, 1), 3.0f);
    });
    ps->Emit(1);
    struct Case {
        float age;
        float size;
        Color32 color;
    };
    for (const Case& c : std::vector<Case>{
             {0.0f, 0.0f, {255, 0, 0, 255}},
             {0.25f, 1.5f, {191, 0, 63, 191}},
             {0.75f, 4.5f, {63, 0, 191, 63}},
         }) {
        // Ages are set through the particle itself, which is what GetParticles hands out.
        std::vector<Particle> p = Particles(*ps);
        ASSERT_EQ(p.size(), 1u);
        // The lifetime is 1 s, so the remaining part is 1 minus the age. No frame runs in this
        // loop, so the age is exactly the one set.
        p[0].remainingLifetime = 1.0f - c.age;
        ps->SetParticles(p);
        const Particle now = Particles(*ps)[0];
        EXPECT_NEAR(ps->GetCurrentSize(now), c.size, 1e-4f) << "age " << c.age;
        const Color32 got = ps->GetCurrentColor(now);
        // At age 0.25 red is 0.75·255 = 191.25 and blue 63.75; the tolerance of 1 accepts rounding
        // either way. Green is 0 throughout and can be compared exactly.
        EXPECT_NEAR(got.r, c.color.r, 1) << "age " << c.age;
        EXPECT_EQ(got.g, c.color.g) << "age " << c.age;
        EXPECT_NEAR(got.b, c.color.b, 1) << "age " << c.age;
        EXPECT_NEAR(got.a, c.color.a, 1) << "age " << c.age;
        // The size for the age is worked out on request. Were it written back into the particle,
        // the next request would scale it a second time.
        EXPECT_EQ(now.startSize, 2.0f) << "the start size stays";
    }
    // Through the simulation as well: half way through its life the particle is at half size × 3.
    std::vector<Particle> p = Particles(*ps);
    // The loop left only 0.25 s to live. Without a full life again the particle would die before
    // the 36 frames are over.
    p[0].remainingLifetime = 1.0f;
    ps->SetParticles(p);
    Frames(world, 36);
    EXPECT_NEAR(ps->GetCurrentSize(Particles(*ps)[0]), 3.0f, 1e-3f);
}

TEST(ParticleMotion, WorldSpaceParticlesStayBehindWhileLocalOnesFollowTheTransform) {
    World world;
    // The two systems differ only in their simulation space; both start at x = 1.
    auto make = [&](const char* name, ParticleSystemSimulationSpace space) {
        return AddSystem(world, name,
                         [space](ParticleSystem& p) {
                             p.main.simulationSpace = space;
                             p.main.startSpeed = 1.0f;
                         },
                         {1, 0, 0});
    };
    ParticleSystem* worldSpace = make("world", ParticleSystemSimulationSpace::World);
    ParticleSystem* localSpace = make("local", ParticleSystemSimulationSpace::Local);
    for (ParticleSystem* ps : {worldSpace, localSpace}) {
        // The turn comes before the emission, because a world space particle takes its direction
        // at birth and keeps it.
        ps->GetTransform()->SetEulerAngles({0, 90, 0});  // +z now points along world +x
        ps->Emit(1);
    }
    Frames(world, 72);  // one second at speed 1
    ExpectNear(Particles(*worldSpace)[0].position, {2, 0, 0}, "world space, before the move");
    ExpectNear(Particles(*localSpace)[0].position, {0, 0, 1}, "local space holds local values");
    // Moves both emitters up by 5 and turns them back while their particles are in flight. The
    // world space particle must ignore this and go on from x = 2 to 3, while the local one is
    // carried along.
    for (ParticleSystem* ps : {worldSpace, localSpace}) {
        ps->GetTransform()->SetPosition({1, 5, 0});
        ps->GetTransform()->SetEulerAngles({0, 0, 0});
    }
    Frames(world, 72);
    ExpectNear(Particles(*worldSpace)[0].position, {3, 0, 0}, "world space keeps its course in the world");
    const Vector3 local = Particles(*localSpace)[0].position;
    ExpectNear(local, {0, 0, 2}, "local space keeps its course in the transform");
    ExpectNear(localSpace->GetTransform()->TransformPoint(local), {1, 5, 2}, "and so moved and turned with it");
}

// Noise is sampled a block of particles at a time: each particle must move exactly as it would
// alone, whatever its place in the list, and by no more than the strength allows.
TEST(ParticleMotion, NoiseMovesEachParticleAsItWouldAloneAndWithinItsStrength) {
    auto noisy = [](ParticleSystem& p) {
        p.main.simulationSpace = ParticleSystemSimulationSpace::World;
        p.noise.enabled = true;
        p.noise.strength = 0.5f;
        p.noise.frequency = 1.3f;
        p.noise.scrollSpeed = 0.7f;
        // All systems here get the same seed, so a difference between them cannot come from the
        // seed.
        p.randomSeed = 5;
    };
    std::vector<Particle> start(150);  // not a whole number of blocks
    for (size_t i = 0; i < start.size(); ++i) {
        const float f = static_cast<float>(i);
        // Spreads the particles over x from -1.5 to 1.5, y from 0 to 2 and z down to -7.45, so
        // that they meet different parts of the noise.
        start[i].position = {std::fmod(f * 0.37f, 3.0f) - 1.5f, std::fmod(f * 0.61f, 2.0f), f * -0.05f};
        // Far longer than the run, so none dies and the indices in the start list stay valid in
        // the result.
        start[i].remainingLifetime = start[i].startLifetime = 100.0f;
    }
    World world;
    ParticleSystem* all = AddSystem(world, "all", noisy);
    all->SetParticles(start);
    std::vector<ParticleSystem*> alone;
    // Every seventh particle also gets a system of its own, which tries many different places
    // within a block without needing 150 systems.
    for (size_t i = 0; i < start.size(); i += 7) {
        alone.push_back(AddSystem(world, "alone", noisy));
        alone.back()->SetParticles(&start[i], 1);
    }
    const int frames = 72;
    Frames(world, frames);
    const std::vector<Particle> moved = Particles(*all);
    ASSERT_EQ(moved.size(), start.size());
    // The strength limits the speed along each axis, so one second allows 0.5 on each of the three
    // and 0.5·√3 = 0.87 along the diagonal. The small addition is for rounding.
    const float most = 0.5f * static_cast<float>(frames * FRAME) * std::sqrt(3.0f) + 1e-4f;
    int still = 0;
    for (size_t i = 0; i < start.size(); ++i) {
        const float d = Vector3::Distance(moved[i].position, start[i].position);
        EXPECT_LE(d, most) << i;
        still += d < 0.01f;
    }
    // The upper bound alone would also pass with no movement at all. A few particles may lie where
    // the noise is close to zero, hence fewer than five and not none.
    EXPECT_LT(still, 5) << "the noise moves the particles";
    for (size_t k = 0; k < alone.size(); ++k) {
        const Vector3 own = Particles(*alone[k])[0].position, inList = moved[k * 7].position;
        // Compared without a tolerance: a result that depends on the place in the list, even in
        // the last bit, has to fail.
        EXPECT_TRUE(own.x == inList.x && own.y == inList.y && own.z == inList.z) << "particle " << k * 7;
    }
}

}  // namespace
}  // namespace Engine
