#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "tests/platform/particles/ParticleTestWorld.h"

namespace Engine {
namespace {

using namespace ParticleTest;

TEST(ParticleEmission, RateOverTimeEmitsAtItsMomentsAndKeepsToMaxParticles) {
    World world;
    ParticleSystem* ps = AddSystem(world, "rate", [](ParticleSystem& p) {
        p.emission.rateOverTime = 10.0f;
        p.main.startLifetime = 10.0f;
    });
    ParticleSystem* capped = AddSystem(world, "capped", [](ParticleSystem& p) {
        p.emission.rateOverTime = 1000.0f;
        p.main.maxParticles = 50;
    });
    EXPECT_TRUE(ps->IsPlaying()) << "playOnAwake";
    Frames(world, 75);  // 1.0417 s
    EXPECT_EQ(ps->ParticleCount(), 10);
    EXPECT_EQ(capped->ParticleCount(), 50);
    // The first particle was born at 0.1 s, inside a frame: its age counts from then, not from the frame.
    const double now = 75 * FRAME;
    EXPECT_NEAR(Particles(*ps)[0].remainingLifetime, 10.0 - (now - 0.1), 1e-4);
    EXPECT_NEAR(Particles(*ps)[0].position.z, now - 0.1, 1e-4) << "moved at speed 1 since its birth";
    Frames(world, 75);  // 2.083 s
    EXPECT_EQ(ps->ParticleCount(), 20);
}

TEST(ParticleEmission, RateOverDistanceFollowsTheEmittersPath) {
    World world;
    ParticleSystem* ps = AddSystem(world, "trail", [](ParticleSystem& p) {
        p.emission.rateOverDistance = 10.0f;
        p.main.startSpeed = 0.0f;
        p.main.simulationSpace = ParticleSystemSimulationSpace::World;
    });
    Frames(world, 1);
    Transform* t = ps->GetTransform();
    for (int i = 1; i <= 20; ++i) {
        t->SetPosition({0.05f * static_cast<float>(i), 0, 0});
        world.Step();
    }
    const std::vector<Particle> trail = Particles(*ps);
    ASSERT_EQ(trail.size(), 10u) << "10 per metre over 1 m";
    // Each particle starts where the emitter was when its tenth of a metre was reached.
    for (size_t i = 0; i < trail.size(); ++i)
        EXPECT_NEAR(trail[i].position.x, 0.1f * static_cast<float>(i + 1), 1e-3f) << i;
}

TEST(ParticleEmission, BurstsFireAtTheirTimesEveryCycle) {
    World world;
    ParticleSystem* ps = AddSystem(world, "bursts", [](ParticleSystem& p) {
        p.main.duration = 1.0f;
        p.main.startLifetime = 10.0f;
        p.emission.bursts = {{0.0f, 5, 1, 0.01f, 1.0f}, {0.5f, 3, 2, 0.25f, 1.0f}, {0.3f, 100, 1, 0.01f, 0.0f}};
    });
    struct Case {
        int frame;
        int count;
    };
    // At 0: 5; at 0.5 and 0.75: 3 each; the burst of probability 0 never fires; the cycle repeats at 1.
    int at = 0;
    for (const Case& c :
         std::vector<Case>{{1, 5}, {35, 5}, {37, 8}, {53, 8}, {55, 11}, {71, 11}, {73, 16}, {109, 19}}) {
        Frames(world, c.frame - at);
        at = c.frame;
        EXPECT_EQ(ps->ParticleCount(), c.count) << "frame " << c.frame;
    }
    // A burst is born at its own time: the 0.5 s particles have the age of (now - 0.5) within the first cycle.
    std::vector<Particle> all = Particles(*ps);
    ASSERT_GE(all.size(), 8u);
    EXPECT_NEAR(all[5].remainingLifetime, 10.0 - (109 * FRAME - 0.5), 1e-4);
}

TEST(ParticleEmission, ParticlesDieAtTheEndOfTheirLifetimeAndTheRunEnds) {
    World world;
    ParticleSystem* ps = AddSystem(world, "short", [](ParticleSystem& p) {
        p.main.duration = 0.2f;
        p.main.looping = false;
        p.main.startLifetime = MinMaxCurve::Between(0.3f, 0.5f);
        p.emission.bursts = {{0.0f, 20, 1, 0.01f, 1.0f}};
    });
    Frames(world, 1);
    ASSERT_EQ(ps->ParticleCount(), 20);
    std::vector<Particle> born = Particles(*ps);
    // Each particle picks its own lifetime from the range.
    for (const Particle& p : born) {
        EXPECT_GE(p.startLifetime, 0.3f);
        EXPECT_LE(p.startLifetime, 0.5f);
    }
    const auto [shortest, longest] =
        std::minmax_element(born.begin(), born.end(),
                            [](const Particle& a, const Particle& b) { return a.startLifetime < b.startLifetime; });
    EXPECT_GT(longest->startLifetime - shortest->startLifetime, 0.1f);
    const float lastDeath = longest->startLifetime;
    Frames(world, 15);  // 0.22 s: the cycle is over, nothing emits, the particles live on
    EXPECT_FALSE(ps->IsEmitting());
    EXPECT_TRUE(ps->IsPlaying());
    int frame = 16;
    int previous = ps->ParticleCount();
    while (ps->ParticleCount() > 0 && frame < 100) {
        world.Step();
        ++frame;
        for (const Particle& p : Particles(*ps)) EXPECT_GT(p.remainingLifetime, 0.0f);
        EXPECT_LE(ps->ParticleCount(), previous);
        previous = ps->ParticleCount();
    }
    // The last one dies in the frame that passes its lifetime.
    EXPECT_EQ(frame, static_cast<int>(std::ceil(lastDeath / FRAME)));
    EXPECT_TRUE(ps->IsStopped());
}

}  // namespace
}  // namespace Engine
