#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/particles/IParticleTriggerListener.h"
#include "platform/physics/SphereCollider.h"
#include "tests/platform/particles/ParticleTestWorld.h"

namespace Engine {
namespace {

using namespace ParticleTest;

using Kind = ParticleSystemTriggerEventType;
using Action = ParticleSystemOverlapAction;

// Records, per fixed step, what the system reported: one letter per particle listed, per kind.
class TriggerLog : public Component, public IParticleTriggerListener {
public:
    std::vector<std::string> steps;
    std::vector<Particle> enters, exits;
    void OnParticleTrigger(ParticleSystem& ps) override {
        std::vector<Particle> list;
        std::string s;
        for (auto [kind, letter] :
             {std::pair{Kind::Inside, 'I'}, {Kind::Outside, 'O'}, {Kind::Enter, 'N'}, {Kind::Exit, 'X'}}) {
            ps.GetTriggerParticles(kind, list);
            EXPECT_EQ(ps.TriggerParticles(kind).size(), list.size()) << "the list without a copy is the same";
            s.append(list.size(), letter);
            if (kind == Kind::Enter) enters.insert(enters.end(), list.begin(), list.end());
            if (kind == Kind::Exit) exits.insert(exits.end(), list.begin(), list.end());
        }
        steps.push_back(s);
    }
};

SphereCollider* AddSphere(World& world, const Vector3& at, float radius) {
    auto* c = world.CreateGameObject("volume")->AddComponent<SphereCollider>();
    c->GetTransform()->SetPosition(at);
    c->radius = radius;
    c->isTrigger = true;
    return c;
}

// One particle from x = -2 along +x at 2 m/s through a sphere of radius 0.5 at the origin.
ParticleSystem* AddCrossing(World& world, SphereCollider* volume, Action inside, Action outside, Action enter,
                            Action exit) {
    return AddSystem(world, "crossing",
                     [&](ParticleSystem& p) {
                         p.main.startSpeed = 2.0f;
                         p.main.startSize = 0.01f;
                         p.main.simulationSpace = ParticleSystemSimulationSpace::World;
                         p.shape.rotation = {0, 90, 0};  // along +x
                         p.trigger.enabled = true;
                         p.trigger.colliders = {volume};
                         p.trigger.radiusScale = 0.0f;
                         p.trigger.inside = inside;
                         p.trigger.outside = outside;
                         p.trigger.enter = enter;
                         p.trigger.exit = exit;
                     },
                     {-2, 0, 0});
}

TEST(ParticleTrigger, AParticleCrossingASphereEntersStaysInsideAndExitsOnce) {
    World world;
    SphereCollider* volume = AddSphere(world, {0, 0, 0}, 0.5f);
    ParticleSystem* ps =
        AddCrossing(world, volume, Action::Callback, Action::Ignore, Action::Callback, Action::Callback);
    auto* log = ps->GetGameObject()->AddComponent<TriggerLog>();
    int raised = 0;
    ps->onParticleTrigger.Subscribe([&](ParticleSystem* s) {
        EXPECT_EQ(s, ps);
        ++raised;
    });
    ps->Emit(1);
    Frames(world, 216);  // 3 s: the particle ends at x = 4

    // Fixed steps of 0.02 s; the particle covers 1 m in 0.5 s: about 25 steps inside.
    std::string all;
    for (const std::string& s : log->steps) all += s + ".";
    EXPECT_EQ(static_cast<int>(log->steps.size()), raised);
    ASSERT_EQ(log->enters.size(), 1u) << all;
    ASSERT_EQ(log->exits.size(), 1u) << all;
    // Passes see the particle where the last frame left it, and come one or two frames apart.
    const float gap = static_cast<float>(2.0 * 2.0 * FRAME) + 1e-4f;
    EXPECT_LT(log->enters[0].position.x, -0.5f + gap) << "reported at its first pass inside";
    EXPECT_GE(log->enters[0].position.x, -0.5f);
    EXPECT_GT(log->exits[0].position.x, 0.5f);
    EXPECT_LT(log->exits[0].position.x, 0.5f + gap);
    ASSERT_GE(log->steps.size(), 24u) << all;
    EXPECT_LE(log->steps.size(), 27u) << all;
    EXPECT_EQ(log->steps.front(), "IN") << "inside and entered in the same pass";
    EXPECT_EQ(log->steps.back(), "X");
    for (size_t i = 1; i + 1 < log->steps.size(); ++i) EXPECT_EQ(log->steps[i], "I") << i;
}

TEST(ParticleTrigger, OutsideKillAndVolumesThatGoAway) {
    World world;
    SphereCollider* volume = AddSphere(world, {0, 0, 0}, 0.5f);
    // Outside is listed every step until the particle is killed on entering.
    ParticleSystem* killer = AddCrossing(world, volume, Action::Ignore, Action::Callback, Action::Kill, Action::Ignore);
    auto* killLog = killer->GetGameObject()->AddComponent<TriggerLog>();
    killer->Emit(1);
    Frames(world, 72);
    EXPECT_EQ(killer->ParticleCount(), 0);
    ASSERT_FALSE(killLog->steps.empty());
    for (const std::string& s : killLog->steps) EXPECT_EQ(s, "O");
    EXPECT_GE(killLog->steps.size(), 36u) << "1.5 m outside at 2 m/s, in 0.02 s steps";

    // A volume switched off while a particle is inside it: the particle exits at the next pass.
    ParticleSystem* ps = AddCrossing(world, volume, Action::Ignore, Action::Ignore, Action::Callback, Action::Callback);
    auto* log = ps->GetGameObject()->AddComponent<TriggerLog>();
    ps->Emit(1);
    Frames(world, 62);  // x ≈ -0.28: inside
    ASSERT_EQ(log->steps.size(), 1u);
    EXPECT_EQ(log->steps[0], "N");
    volume->SetEnabled(false);
    Frames(world, 2);
    ASSERT_EQ(log->steps.size(), 2u);
    EXPECT_EQ(log->steps[1], "X");
    // A destroyed volume counts for nothing: no further reports; paused systems make no pass either.
    volume->SetEnabled(true);
    Frames(world, 2);
    EXPECT_EQ(log->steps.back(), "N");
    ps->Pause();
    world.DestroyImmediate(volume->GetGameObject());
    Frames(world, 5);
    const size_t before = log->steps.size();
    ps->Play();
    Frames(world, 5);
    EXPECT_EQ(log->steps.size(), before + 1);
    EXPECT_EQ(log->steps.back(), "X");
}

}  // namespace
}  // namespace Engine
