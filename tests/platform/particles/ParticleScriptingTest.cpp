// Attraction to a point, custom data per particle and scripts changing the live particles in place.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/particles/ParticleSystemRenderer.h"
#include "tests/platform/particles/ParticleTestWorld.h"

namespace Engine {
namespace {

using namespace ParticleTest;

// A particle emitted at rest is pulled from 2 units away along +x, so its way after half a second
// shows whether, and how strongly, the attraction acted.
TEST(ParticleAttraction, PullsTowardsThePointOrTargetWithinRangeAndInEitherSpace) {
    struct Case {
        std::string name;
        ParticleSystemSimulationSpace space;
        Vector3 emitterAt;
        bool useTarget;
        float range;
        bool pulled;
    };
    for (const Case& c : std::vector<Case>{
             {"world space, point", ParticleSystemSimulationSpace::World, {}, false, 0, true},
             {"local space, moved emitter", ParticleSystemSimulationSpace::Local, {0, 5, 0}, false, 0, true},
             {"world space, target transform", ParticleSystemSimulationSpace::World, {}, true, 0, true},
             {"out of range", ParticleSystemSimulationSpace::World, {}, false, 1.0f, false},
         }) {
        World world;
        Transform* target = world.CreateGameObject("target")->GetTransform();
        target->SetPosition(c.emitterAt + Vector3(2, 0, 0));
        ParticleSystem* ps = AddSystem(
            world, c.name,
            [&](ParticleSystem& p) {
                p.main.startSpeed = 0.0f;
                p.main.simulationSpace = c.space;
                p.attraction.enabled = true;
                p.attraction.strength = 4.0f;
                // A range of 0 means no limit, as the first three cases are pulled from 2 units
                // away. With a range of 1 the same distance is too far and the particle stays put.
                p.attraction.range = c.range;
                // Point and target are both given in world space, even for the system that
                // simulates in local space; for it, the emitter at y = 5 shows whether the point
                // is converted.
                if (c.useTarget) p.attraction.target = target;
                else p.attraction.point = c.emitterAt + Vector3(2, 0, 0);
            },
            c.emitterAt);
        ps->Emit(1);
        Frames(world, 36);  // half a second: ½·4·0.25 = 0.5 units towards +x
        const Particle p = ps->LiveParticles()[0];
        const Vector3 expected = c.pulled ? Vector3(0.5f, 0, 0) : Vector3();
        // Local positions are relative to the emitter, so the emitter's own place is added only in
        // world space.
        ExpectNear(p.position, c.space == ParticleSystemSimulationSpace::World ? c.emitterAt + expected : expected,
                   c.name, 2e-2f);
    }
}

// The sphere and a start speed of 3 send the particles off in all directions. Drag is what lets
// them come to rest: with the pull alone they would keep swinging through the point.
TEST(ParticleAttraction, DragSettlesTheCloudRoundThePoint) {
    World world;
    ParticleSystem* ps = AddSystem(world, "cloud", [](ParticleSystem& p) {
        p.main.startSpeed = 3.0f;
        p.main.simulationSpace = ParticleSystemSimulationSpace::World;
        p.shape.shapeType = ParticleSystemShapeType::Sphere;
        p.shape.radius = 1.0f;
        p.attraction.enabled = true;
        p.attraction.point = {0, 1, 0};
        p.attraction.strength = 6.0f;
        p.attraction.drag = 3.0f;
    });
    ps->Emit(50);
    // Six seconds, to give the swinging time to die down.
    Frames(world, 72 * 6);
    for (const Particle& p : ps->LiveParticles())
        EXPECT_LT((p.position - Vector3(0, 1, 0)).Magnitude(), 0.1f) << "settled near the point";
}

TEST(ParticleScripting, LiveParticlesChangeInPlaceAndCustomDataSurvivesSteps) {
    World world;
    ParticleSystem* ps = AddSystem(world, "scripted");
    ps->Emit(3);
    ASSERT_EQ(ps->LiveParticles().size(), 3u);
    for (const Particle& p : ps->LiveParticles()) EXPECT_EQ(p.customData, Vector4::Zero()) << "new particles";

    // The span refers to the system's own particles, so the writes below need no SetParticles. It
    // is used only before the next step, since particles that die there change the list.
    std::span<Particle> live = ps->LiveParticles();
    live[0].customData = {1, 2, 3, 4};
    // Unlike SetParticles, which drops the dead at once, a change in place takes effect at the
    // next step.
    live[1].remainingLifetime = 0.0f;  // killed by the script
    live[2].velocity = {0, 2, 0};
    live[2].startColor = Color32(10, 20, 30, 40);
    live[2].startSize = 0.25f;
    Frames(world, 72);

    const std::vector<Particle> p = Particles(*ps);
    ASSERT_EQ(p.size(), 2u) << "the killed particle died at the next step";
    EXPECT_EQ(p[0].customData, Vector4(1, 2, 3, 4));
    // The third particle has moved up to index 1. Its velocity was replaced before the first step,
    // so 72 frames at speed 2 take it from the origin to y = 2.
    ExpectNear(p[1].position, {0, 2, 0}, "moved by its new velocity", 1e-3f);
    EXPECT_EQ(p[1].startColor, Color32(10, 20, 30, 40));
    EXPECT_EQ(p[1].startSize, 0.25f);

    // Read, change and write back through a copy keeps custom data too.
    std::vector<Particle> copy = p;
    copy[1].customData.w = 9;
    ps->SetParticles(copy);
    // The live particle is read here, not the copy, to show that the changed value reached the
    // system.
    EXPECT_EQ(ps->LiveParticles()[1].customData.w, 9.0f);
}

TEST(ParticleSystemRenderer, BoundsHoldTheLiveParticlesInWorldSpace) {
    World world;
    ParticleSystem* ps = AddSystem(world, "glow", [](ParticleSystem& p) { p.main.startSize = 0.2f; }, {1, 0, 0});
    auto* renderer = ps->GetGameObject()->AddComponent<ParticleSystemRenderer>();
    // With nothing alive the bounds must have no extent, not some leftover or default size.
    EXPECT_EQ(renderer->GetBounds().extents, Vector3()) << "no particles";
    ps->Emit(1);
    Frames(world, 72);  // local space: one unit along +z from the emitter
    std::vector<Particle> two = Particles(*ps);
    two.push_back(two[0]);
    // Local positions are now {0, 0, 1} and {0, 2, 0}, which the emitter at x = 1 puts at {1, 0,
    // 1} and {1, 2, 0} in the world.
    two[1].position = {0, 2, 0};
    ps->SetParticles(two);
    const Bounds b = renderer->GetBounds();
    // Half the particle size of 0.2 is added on every side: x runs from 1 - 0.1 to 1 + 0.1, y from
    // 0 - 0.1 to 2 + 0.1 and z from 0 - 0.1 to 1 + 0.1.
    ExpectNear(b.Min(), {0.9f, -0.1f, -0.1f}, "min", 1e-3f);
    ExpectNear(b.Max(), {1.1f, 2.1f, 1.1f}, "max", 1e-3f);
}

}  // namespace
}  // namespace Engine
