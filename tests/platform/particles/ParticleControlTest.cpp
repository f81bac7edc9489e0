/*
 * Drives particle systems through their run controls, seeds and timeline time, and checks the
 * resulting state and particles. Each test builds its own World, adds systems whose settings a
 * callback fills in, advances them at 72 frames a second with Frames or Step, then reads flags,
 * counts or copied particles. The tests on repeatability share RandomEverything, which makes a run
 * depend on many random draws, and Same, which compares two particle lists in order.
 */
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tests/platform/particles/ParticleTestWorld.h"

namespace Engine {
namespace {

using namespace ParticleTest;

// The frame counts in the tests rest on these two numbers: a birth every 0.05 s and a death 0.5 s,
// or 36 frames, later.
void Emitting(ParticleSystem& p) {
    p.emission.rateOverTime = 20.0f;
    p.main.startLifetime = 0.5f;
}

TEST(ParticleControl, StopLetsParticlesLiveOutWhileStopAndClearEndsAtOnce) {
    World world;
    ParticleSystem* stop = AddSystem(world, "stop", Emitting);
    ParticleSystem* clear = AddSystem(world, "clear", Emitting);
    // 75 frames are 1.0417 s, longer than one lifetime, so deaths balance births. The moment also
    // lies between the births at 1.0 and 1.05 s, which keeps the count of 10 away from an edge:
    // those born from 0.55 to 1.0 s are alive.
    Frames(world, 75);
    ASSERT_EQ(stop->ParticleCount(), 10) << "20 per second, living half a second";
    ASSERT_EQ(clear->ParticleCount(), 10);

    // With no argument the live particles are left alone, so the system goes on playing although
    // it no longer emits.
    stop->Stop();
    clear->Stop(ParticleSystemStopBehavior::StopEmittingAndClear);
    EXPECT_FALSE(stop->IsEmitting());
    EXPECT_TRUE(stop->IsPlaying()) << "still alive";
    EXPECT_EQ(stop->ParticleCount(), 10);
    EXPECT_TRUE(clear->IsStopped());
    EXPECT_EQ(clear->ParticleCount(), 0);

    Frames(world, 18);  // a quarter second: about half of them died, none were born
    // At 1.29 s only those born from 0.8 to 1.0 s are left, five of them. The bounds accept four
    // to six.
    EXPECT_GT(stop->ParticleCount(), 3);
    EXPECT_LT(stop->ParticleCount(), 7);
    // Now 36 frames have passed since the stop, a full lifetime, so even the youngest is dead. The
    // system must then turn to stopped by itself, with no further call.
    Frames(world, 18);
    EXPECT_EQ(stop->ParticleCount(), 0);
    EXPECT_TRUE(stop->IsStopped());
    EXPECT_EQ(clear->ParticleCount(), 0) << "a stopped system emits nothing";
}

// Covers pause, resume and restart on one system. The steps build on each other, so their order
// matters.
TEST(ParticleControl, PauseFreezesPlayResumesAndAStoppedSystemRestartsFromZero) {
    World world;
    ParticleSystem* ps = AddSystem(world, "p", Emitting);
    Frames(world, 36);
    ps->Pause();
    // A copy, so that the later comparison is with the particles as they were at the pause.
    const std::vector<Particle> frozen = Particles(*ps);
    const float time = ps->GetTime();
    Frames(world, 36);
    EXPECT_TRUE(ps->IsPaused());
    // Exact equality is meant: a paused system must not advance its time at all, not even by a
    // rounding error.
    EXPECT_EQ(ps->GetTime(), time);
    ASSERT_EQ(ps->ParticleCount(), static_cast<int>(frozen.size()));
    EXPECT_EQ(Particles(*ps)[0].position.z, frozen[0].position.z);
    ps->Play();
    EXPECT_TRUE(ps->IsPlaying());
    world.Step();
    EXPECT_GT(ps->GetTime(), time);

    ps->Stop(ParticleSystemStopBehavior::StopEmittingAndClear);
    ps->Play();
    // Read before any step, so the time is exactly 0. Resuming from a pause kept the old time;
    // playing after a stop does not.
    EXPECT_EQ(ps->GetTime(), 0.0f);
    EXPECT_TRUE(ps->IsEmitting());

    // Emit on a stopped system plays it without emission until its particles are gone.
    ps->Stop(ParticleSystemStopBehavior::StopEmittingAndClear);
    ps->Emit(3);
    EXPECT_TRUE(ps->IsPlaying());
    EXPECT_FALSE(ps->IsEmitting());
    // 37 frames are 0.514 s, one frame more than the 0.5 s lifetime, so all three emitted
    // particles have died and the system has stopped again.
    Frames(world, 37);
    EXPECT_EQ(ps->ParticleCount(), 0);
    EXPECT_TRUE(ps->IsStopped());
}

TEST(ParticleControl, PlayAndStopReachChildSystemsWhenAsked) {
    World world;
    // Both systems start stopped, so that only the calls below change their state.
    ParticleSystem* parent = AddSystem(world, "parent", [](ParticleSystem& p) { p.main.playOnAwake = false; });
    ParticleSystem* child = AddSystem(world, "child", [](ParticleSystem& p) { p.main.playOnAwake = false; });
    child->GetTransform()->SetParent(parent->GetTransform());
    child->GetGameObject()->SetActive(false);
    EXPECT_TRUE(parent->IsStopped());
    // The false keeps the call to this one system; left out, the call also reaches the systems
    // below it in the transform hierarchy.
    parent->Play(false);
    EXPECT_TRUE(child->IsStopped());
    parent->Play();
    EXPECT_TRUE(child->IsPlaying()) << "inactive children are reached too";
    parent->Stop(ParticleSystemStopBehavior::StopEmitting, false);
    EXPECT_TRUE(child->IsEmitting());
    // The parent was already stopped by the call before, yet this one must still be passed on to
    // the child.
    parent->Stop();
    EXPECT_FALSE(child->IsEmitting());
}

// Draws random values in many places, so a run that takes its random numbers in another order or
// amount ends with different particles.
void RandomEverything(ParticleSystem& p) {
    p.emission.rateOverTime = MinMaxCurve::Between(20.0f, 60.0f);
    // Ten particles at 0.2, 0.3 and 0.4 s with probability 0.5, so even the number of particles
    // depends on the seed.
    p.emission.bursts = {{0.2f, 10, 3, 0.1f, 0.5f}};
    p.main.startLifetime = MinMaxCurve::Between(0.5f, 2.0f);
    p.main.startSpeed = MinMaxCurve::Between(1.0f, 4.0f);
    p.main.startSize = MinMaxCurve::Between(0.1f, 0.3f);
    p.main.startColor = MinMaxGradient::Between(Color::Red(), Color::Blue());
    p.main.gravityModifier = 0.3f;
    p.shape.shapeType = ParticleSystemShapeType::Sphere;
    p.noise.enabled = true;
    p.velocityOverLifetime.enabled = true;
    p.velocityOverLifetime.y = MinMaxCurve::Between(-1.0f, 1.0f);
}

// Compares the bytes of positions and velocities, so even 0 and -0 count as different. Order
// matters, and the size check keeps the index within both lists. Two empty lists are the same, so
// a caller that wants a meaningful match has to check that there are particles.
bool Same(const std::vector<Particle>& a, const std::vector<Particle>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::memcmp(&a[i].position, &b[i].position, sizeof(Vector3)) != 0 ||
            std::memcmp(&a[i].velocity, &b[i].velocity, sizeof(Vector3)) != 0 ||
            a[i].remainingLifetime != b[i].remainingLifetime || a[i].startSize != b[i].startSize ||
            !(a[i].startColor == b[i].startColor) || a[i].randomSeed != b[i].randomSeed)
            return false;
    return true;
}

TEST(ParticleControl, AFixedSeedGivesTheSameParticlesBitForBit) {
    World world;
    auto seeded = [](uint32_t seed) {
        // The seed is captured by value because the outer call has returned by the time this
        // callback runs.
        return [seed](ParticleSystem& p) {
            RandomEverything(p);
            p.randomSeed = seed;
        };
    };
    ParticleSystem* a = AddSystem(world, "a", seeded(7));
    ParticleSystem* b = AddSystem(world, "b", seeded(7));
    ParticleSystem* other = AddSystem(world, "other", seeded(8));
    Frames(world, 90);
    const std::vector<Particle> first = Particles(*a);
    ASSERT_GT(first.size(), 20u);
    EXPECT_TRUE(Same(first, Particles(*b)));
    EXPECT_FALSE(Same(first, Particles(*other)));

    // A restart repeats the run.
    a->Stop(ParticleSystemStopBehavior::StopEmittingAndClear);
    // The restart has to begin the random sequence again from the seed, not just empty the list;
    // otherwise these 90 frames would differ from the first 90.
    a->Play();
    Frames(world, 90);
    EXPECT_TRUE(Same(first, Particles(*a)));
}

// Auto seeds differ from system to system but repeat from one run to the next once the sequence
// starts over.
TEST(ParticleControl, AutoSeedsRepeatWhenTheSequenceStartsOver) {
    // Each call builds a new World, so only the seed sequence, which systems share, carries over
    // from one call to the next.
    auto play = [] {
        World world;
        auto automatic = [](ParticleSystem& p) {
            RandomEverything(p);
            p.useAutoRandomSeed = true;
        };
        ParticleSystem* a = AddSystem(world, "a", automatic);
        ParticleSystem* b = AddSystem(world, "b", automatic);
        Frames(world, 60);
        return std::pair{Particles(*a), Particles(*b)};
    };
    // The sequence belongs to the class, and systems created earlier may have moved it on, so it
    // is set to its start first.
    ParticleSystem::RestartAutoRandomSeeds();
    const auto first = play();
    ASSERT_GT(first.first.size(), 10u);
    EXPECT_FALSE(Same(first.first, first.second));
    EXPECT_FALSE(Same(first.first, play().first)) << "the sequence goes on from run to run";
    ParticleSystem::RestartAutoRandomSeeds();
    const auto again = play();
    EXPECT_TRUE(Same(first.first, again.first));
    EXPECT_TRUE(Same(first.second, again.second));
}

TEST(ParticleControl, SimulateAndTimelineTimeShowTheSameParticlesForTheSameTime) {
    World world;
    // Neither system is given a seed here, so the comparisons rely on both having the same one.
    ParticleSystem* driven = AddSystem(world, "driven", RandomEverything);
    ParticleSystem* fresh = AddSystem(world, "fresh", RandomEverything);

    fresh->Simulate(0.3f);
    EXPECT_TRUE(fresh->IsPaused());
    const std::vector<Particle> at03 = Particles(*fresh);
    ASSERT_FALSE(at03.empty());
    world.Step();
    EXPECT_TRUE(Same(at03, Particles(*fresh))) << "paused after Simulate";

    driven->OnControlTimeStart();
    // The time is passed as a double here and as a float to Simulate, and both must give the same
    // particles to the last bit.
    driven->SetTime(0.3);
    EXPECT_TRUE(Same(at03, Particles(*driven)));
    driven->SetTime(0.7);
    world.Step();  // a driven system does not run by itself
    // A different count proves that the system really went on to 0.7 s, so that the return to 0.3
    // s has something to undo.
    EXPECT_NE(Particles(*driven).size(), at03.size());
    driven->SetTime(0.3);  // back: simulated afresh
    EXPECT_TRUE(Same(at03, Particles(*driven)));
    driven->OnControlTimeStop();
    EXPECT_TRUE(driven->IsStopped());
    EXPECT_EQ(driven->ParticleCount(), 0);
}

TEST(ParticleControl, ADrivenTimeShowsTheSameParticlesHoweverThePlayheadCameThereOverALongClip) {
    World world;
    ParticleSystem* driven = AddSystem(world, "driven", RandomEverything);
    ParticleSystem* fresh = AddSystem(world, "fresh", RandomEverything);
    driven->OnControlTimeStart();
    // Played along at 72 frames a second for 40 s: far more snapshots than are kept.
    for (int frame = 1; frame <= 40 * 72; ++frame) driven->SetTime(frame / 72.0);
    // One call covers the whole 40 s that the other system reached in 2880 small moves.
    fresh->Simulate(40.0f);
    EXPECT_TRUE(Same(Particles(*fresh), Particles(*driven))) << "played along";
    // Seeks back (onto and between snapshots), forward again, and back once more.
    for (double t : {33.37, 5.0, 39.99, 0.01, 20.5, 20.52, 12.0, 12.0, 0.0, 27.3}) {
        SCOPED_TRACE(t);
        // 12.0 comes twice in a row, as setting the same time again must change nothing; 20.5 to
        // 20.52 is a move of about one and a half frames.
        driven->SetTime(t);
        fresh->Simulate(static_cast<float>(t));
        // Guards against two empty lists passing as equal. Up to 1 s a list may rightly be empty,
        // as at time 0.
        ASSERT_FALSE(t > 1.0 && Particles(*fresh).empty());
        EXPECT_TRUE(Same(Particles(*fresh), Particles(*driven)));
        EXPECT_TRUE(driven->IsPaused());
    }
}

TEST(ParticleControl, SetParticlesWritesBackAndDropsTheDead) {
    World world;
    ParticleSystem* ps = AddSystem(world, "p", [](ParticleSystem& p) { p.main.maxParticles = 4; });
    ps->Emit(3);
    std::vector<Particle> p = Particles(*ps);
    ASSERT_EQ(p.size(), 3u);
    p[0].startSize = 0.25f;
    p[1].remainingLifetime = 0.0f;
    p[2].position = {1, 2, 3};
    ps->SetParticles(p);
    // The dead particle is gone without a step and the third has moved up, so back[1] is the
    // former p[2]; its seed confirms that.
    std::vector<Particle> back = Particles(*ps);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].startSize, 0.25f);
    EXPECT_EQ(back[1].position, Vector3(1, 2, 3));
    EXPECT_EQ(back[1].randomSeed, p[2].randomSeed);

    // Ten copies go in and only as many as the limit of 4 are kept.
    ps->SetParticles(std::vector<Particle>(10, back[0]));
    EXPECT_EQ(ps->ParticleCount(), 4) << "at most maxParticles";
    Particle buffer[2];
    EXPECT_EQ(ps->GetParticles(buffer, 2), 2);
}

}  // namespace
}  // namespace Engine
