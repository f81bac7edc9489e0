// The particle and art helpers: the wavy ribbons, breathing and sized particles, emission by hand
// speed, the hand projection and the small ones.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "effects/Ondas.h"
#include "effects/ParticleArtHelpers.h"
#include "platform/math/Mathf.h"
#include "tests/input/HandRig.h"

using namespace Velmora;
using Engine::Particle;
using Engine::Vector3;

namespace {

// A system holding the given particles, nothing emitted by itself.
Engine::ParticleSystem* Cloud(Engine::World& world, std::vector<Particle> particles, int maxParticles = 100) {
    // Waking is held back until the settings are in place; otherwise the system could wake before
    // playOnAwake is cleared and start playing.
    world.BeginDeferredAwake();
    auto* ps = world.CreateGameObject("Cloud")->AddComponent<Engine::ParticleSystem>();
    ps->main.maxParticles = maxParticles;
    ps->main.playOnAwake = false;
    ps->emission.rateOverTime = 0.0f;
    world.EndDeferredAwake();
    ps->SetParticles(particles);
    return ps;
}

// Age is the difference between the two lifetimes: At(p, 10, 9.95f) makes a particle 0.05 s old
// with 99.5 % of its life left.
Particle At(const Vector3& position, float start, float remaining) {
    Particle p;
    p.position = position;
    p.startLifetime = start;
    p.remainingLifetime = remaining;
    return p;
}

struct OndasTest : ::testing::Test {
    Engine::World world;
    std::vector<Engine::LineRenderer*> lines;

    // Wires up the component while waking is deferred, so it wakes with its particle system, lines
    // and limit already set. The raw pointers are kept in lines as well, so tests can inspect each
    // renderer.
    Ondas* Make(Engine::ParticleSystem* ps, int lineCount, int limit) {
        world.BeginDeferredAwake();
        auto* ondas = world.CreateGameObject("Ondas")->AddComponent<Ondas>();
        ondas->particleSystem = ps;
        for (int i = 0; i < lineCount; ++i) {
            lines.push_back(world.CreateGameObject("Line")->AddComponent<Engine::LineRenderer>());
            ondas->lineRenderer.emplace_back(lines.back());
        }
        ondas->_limite = limit;
        world.EndDeferredAwake();
        return ondas;
    }
};

TEST_F(OndasTest, OneParticleOrNoneHidesEveryLine) {
    // A line needs two points, so a single live particle has to switch off all three renderers.
    Ondas* ondas = Make(Cloud(world, {At({0, 0, 0}, 5, 4)}), 3, 10);
    ondas->Draw(0.3f);
    for (Engine::LineRenderer* l : lines) EXPECT_FALSE(l->IsEnabled());
}

TEST_F(OndasTest, EachLineRunsFromTheYoungestParticleUpToTheLimitWithItsOwnWave) {
    std::vector<Particle> ps;
    // Particle i is i × 100 ms old and sits at x = i; listed oldest first to show the sort.
    for (int i = 9; i >= 0; --i) ps.push_back(At({static_cast<float>(i), 0, 0.5f}, 5.0f, 5.0f - 0.1f * i));
    // Ten particles against a limit of 6: each line takes the particles at x = 0 to 5 and leaves
    // out the four oldest.
    Ondas* ondas = Make(Cloud(world, ps), 3, 6);
    ondas->amplitud = 0.2f;
    ondas->velocidad = 0.5f;
    ondas->ancho = 0.02f;
    ondas->pow = 2.0f;
    ondas->colorGradient = Engine::Gradient({{Engine::Color(1, 0, 0), 0.0f}, {Engine::Color(0, 0, 1), 1.0f}},
                                            {{1.0f, 0.0f}, {1.0f, 1.0f}});
    const float time = 0.5f;
    ondas->Draw(time);
    for (int j = 0; j < 3; ++j) {
        Engine::LineRenderer* l = lines[static_cast<size_t>(j)];
        ASSERT_TRUE(l->IsEnabled());
        ASSERT_EQ(l->GetPositions().size(), 6u) << "line " << j;
        // The lines share one cycle, each a third of a turn apart. At time 0.5 and speed 0.5 the
        // fractions are 0.25, 0.583 and 0.917; wrapping with floor keeps them below 1.
        const float phase = time * 0.5f + j / 3.0f;
        const float base = phase - std::floor(phase);
        // The exponent set in pow is 2, so the fractions become heights of about 0.063, 0.340 and
        // 0.840 before the amplitude is applied.
        const float e = base * base;
        // Even lines shift to negative x and odd ones to positive, further with each index: 0,
        // +0.033 and −0.067.
        const float side = (j % 2 ? 1.0f : -1.0f) * j / 3.0f * 0.1f;
        for (int k = 0; k < 6; ++k) {
            const float h = std::sin((j + 1) / 3.0f * 0.5f * 1.0f + time * 1.0f + j / 3.0f);
            const Vector3 expected(k + side, e * 0.2f * (0.25f * h + 1) + 0.01f, 0.5f);
            EXPECT_NEAR(l->GetPosition(k).x, expected.x, 1e-4f) << "line " << j << " point " << k << ": youngest first";
            EXPECT_NEAR(l->GetPosition(k).y, expected.y, 1e-4f) << "line " << j << " point " << k;
        }
        EXPECT_EQ(l->widthMultiplier, 0.02f);
        const float g = std::sin(base * Engine::Mathf::PI);
        const Engine::Color32 c(ondas->colorGradient.Evaluate(j / 3.0f));
        EXPECT_EQ(Engine::Color32(l->startColor), Engine::Color32(static_cast<uint8_t>(static_cast<int>(g * c.r)), 0,
                                                                  static_cast<uint8_t>(static_cast<int>(g * c.b)), 255))
            << "line " << j;
        EXPECT_EQ(l->startColor, l->endColor);
    }
}

TEST(ParticleArtHelpers, NewbornParticlesAreSizedByDistanceAndRememberTheirColourToBreathe) {
    Engine::World world;
    // With 99.5 % of its life left this one counts as newborn; the next, at 50 %, must keep its
    // size.
    Particle newborn = At({2, 0, 0}, 10, 9.95f);
    newborn.startSize = 0.5f;
    Particle old = At({2, 0, 0}, 10, 5);
    old.startSize = 0.5f;
    Engine::ParticleSystem* ps = Cloud(world, {newborn, old, At({0, 0, 1}, 10, 9.99f)});
    world.BeginDeferredAwake();
    auto* size = world.CreateGameObject("Size")->AddComponent<ajusteTamañoParticulas>();
    size->particleSystem = ps;
    size->mult = 0.5f;
    size->offset = 1.0f;
    size->limite = 1.2f;
    world.EndDeferredAwake();
    size->Adjust();
    // The span views the system's own particles, so it shows what Adjust wrote and also feeds
    // Breathe. The world is not stepped in this test, so ages change only where they are set by
    // hand.
    std::span<Particle> live = ps->LiveParticles();
    // The 4 is the squared distance, 2², not the distance itself.
    EXPECT_FLOAT_EQ(live[0].startSize, 1.2f) << "0.5 × (4 × 0.5 + 1) = 1.5, clamped to the limit";
    EXPECT_FLOAT_EQ(live[1].startSize, 0.5f) << "not newborn";
    EXPECT_FLOAT_EQ(live[2].startSize, 1.2f) << "newborn at 99.9 %: 1 × (1 × 0.5 + 1), clamped";

    // Breathing: the remembered colour is scaled by the noise and the particle's age.
    live[0].startColor = Engine::Color32(200, 100, 50, 77);
    world.BeginDeferredAwake();
    auto* breath = world.CreateGameObject("Breath")->AddComponent<respiracionParticulasGranSombra>();
    breath->particleSystem = ps;
    breath->mult = 0.0f;
    breath->min = 1.0f;  // c = 1 whatever the noise
    world.EndDeferredAwake();
    // This call has to come while the particle is still newborn, because that is when its colour
    // is stored. Later calls scale the stored colour, so darkening does not pile up from one call
    // to the next.
    breath->Breathe(0.0f);
    EXPECT_EQ(breath->coloresOriginales[0], Engine::Color32(200, 100, 50, 77)) << "newborn: remembered";
    live[0].remainingLifetime = 7.5f;  // a quarter of its life: a = sin(0.785), 2a > 1
    breath->Breathe(0.0f);
    EXPECT_EQ(live[0].startColor, Engine::Color32(200, 100, 50, 77)) << "full breath keeps the colour and alpha";
    live[0].remainingLifetime = 9.8f;  // 2 % into its life: a = sin(0.0628)
    breath->Breathe(0.0f);
    // 2 × sin(0.0628) × 255 truncates to 32, and integer division then gives 200 × 32 / 255 = 25,
    // 12 and 6. Alpha stays at 77, since only the colour channels are scaled.
    const int v = static_cast<int>(Engine::Mathf::Clamp01(2.0f * std::sin(0.02f * 3.14f)) * 255.0f);
    EXPECT_EQ(live[0].startColor,
              Engine::Color32(static_cast<uint8_t>(200 * v / 255), static_cast<uint8_t>(100 * v / 255),
                              static_cast<uint8_t>(50 * v / 255), 77));
}

struct HandHelpersTest : ::testing::Test, InputTesting::HandRig {};

TEST_F(HandHelpersTest, RateOverSpeedOnAnUntrackedHandEmitsTheMinimumOnlyWhenConfidenceCounts) {
    rt.SetControllers(Engine::Controller::None, Engine::Controller::None);
    Steps(2);
    Engine::ParticleSystem* ps = Cloud(world, {});
    struct Case {
        bool confidence;
        float rate;
    };
    // The second case expects 2 although the minimum is set to 3: without confidence the minimum
    // is not used as a floor. The upper limit of 10 is not reached in either case.
    for (const Case& c : std::vector<Case>{{true, 3.0f}, {false, 2.0f}}) {
        world.BeginDeferredAwake();
        auto* rate = world.CreateGameObject("Rate")->AddComponent<RateOverSpeed>();
        rate->particleSystem = ps;
        rate->handType = Hand::Right;
        rate->takeConfidenceIntoAccount = c.confidence;
        rate->rateOverSpeedMinValue = 3.0f;
        rate->mult = 4.0f;
        rate->offsetMin = 0.5f;
        rate->max = 10.0f;
        world.EndDeferredAwake();
        Steps(1);
        // An untracked hand's last frame speed is 1: (1 − 0.5) × 4 = 2.
        EXPECT_FLOAT_EQ(ps->emission.rateOverTime.constant, c.rate) << "confidence " << c.confidence;
        // Both cases write to the same particle system, so the first component must be gone before
        // the second one runs.
        world.DestroyImmediate(rate->GetGameObject());
    }
}

TEST_F(HandHelpersTest, HandProjectionFollowsTheHandOnTheChosenAxesThroughItsMatrix) {
    rt.SetControllers(Engine::Controller::BothControllers, Engine::Controller::BothControllers);
    rt.SetNodePose(Engine::TrackedNode::LeftHand, {{0.2f, 1.1f, 0.3f}, Engine::Quaternion::Identity()});
    Steps(2);
    world.BeginDeferredAwake();
    auto* projection = world.CreateGameObject("Prop")->AddComponent<HandProjection>();
    projection->projectOnY = false;
    projection->translation = {1, 0, 0};
    projection->scale = {2, 2, 2};
    // The height of 5 is the object's own. With projectOnY off it must survive, while x and z are
    // overwritten by the hand.
    projection->GetTransform()->SetPosition({0, 5, 0});
    world.EndDeferredAwake();
    Steps(1);
    // The expectation uses the controller's hand position, not the node pose set above, because
    // the projection follows the former. Scale is applied before translation: x = 1 + 2 × hand.x.
    const Vector3 hand = Left().controller->HandPosition();
    const Vector3 at = projection->GetTransform()->Position();
    EXPECT_NEAR(at.x, 1 + 2 * hand.x, 1e-4f);
    EXPECT_NEAR(at.z, 2 * hand.z, 1e-4f);
    EXPECT_EQ(at.y, 5.0f) << "keeps its height";

    projection->DisableProjection();
    // The node moves 0.6 to the left, which at scale 2 would shift a projection still in use by
    // 1.2, so an unchanged position shows that it has stopped.
    rt.SetNodePose(Engine::TrackedNode::LeftHand, {{-0.4f, 1.1f, 0.3f}, Engine::Quaternion::Identity()});
    Steps(2);
    EXPECT_EQ(projection->GetTransform()->Position(), at);
}

TEST(ParticleArtHelpers, ForcePlaySelfDestructAndScaleFix) {
    Engine::World world;
    world.BeginDeferredAwake();
    Engine::GameObject* go = world.CreateGameObject("Sparks");
    auto* ps = go->AddComponent<Engine::ParticleSystem>();
    // With playing on waking turned off, only the force-play component can be what starts the
    // system.
    ps->main.playOnAwake = false;
    go->AddComponent<ParticleSystemForcePlay>();
    world.CreateGameObject("Doomed")->AddComponent<SelfDestruct>();
    auto* fix = world.CreateGameObject("Fix")->AddComponent<TemporalScaleFix>();
    fix->transformsToFixScale.emplace_back(go->GetTransform());
    fix->desiredScale = {0.5f, 0.5f, 0.5f};
    world.EndDeferredAwake();
    world.Step();
    EXPECT_TRUE(ps->IsPlaying());
    EXPECT_EQ(go->GetTransform()->LocalScale(), Vector3(0.5f, 0.5f, 0.5f));
    EXPECT_EQ(world.Find("Doomed"), nullptr) << "destroyed at creation";

    // Both effects are undone by hand, and a single further step has to restore them, so the work
    // is repeated while the components live and not done just once at the start.
    ps->Stop(Engine::ParticleSystemStopBehavior::StopEmittingAndClear);
    go->GetTransform()->SetLocalScale({3, 3, 3});
    world.Step();
    EXPECT_TRUE(ps->IsPlaying()) << "played again while active";
    EXPECT_EQ(go->GetTransform()->LocalScale(), Vector3(0.5f, 0.5f, 0.5f));
}

TEST(ParticleArtHelpers, NormalVisualizerCollectsTheSurfacesBelowItOrRemovesItself) {
    Engine::World world;
    world.BeginDeferredAwake();
    Engine::GameObject* empty = world.CreateGameObject("Empty");
    empty->AddComponent<NormalVisualizer>();
    Engine::GameObject* prop = world.CreateGameObject("Prop");
    // The skin sits on a child of Prop, so the visualizer has to search below its own object to
    // find it.
    auto* skin =
        world.CreateGameObject("Skin", nullptr, prop->GetTransform())->AddComponent<Engine::SkinnedMeshRenderer>();
    skin->boundsSize = {2, 2, 2};
    auto* visualizer = prop->AddComponent<NormalVisualizer>();
    world.EndDeferredAwake();
    world.Step();
    // Only the component is removed; its object stays, which is why it can still be asked for the
    // component here.
    EXPECT_EQ(empty->GetComponent<NormalVisualizer>(), nullptr) << "nothing to show: removed";
    ASSERT_EQ(visualizer->vertices.size(), 6u) << "a boneless skin stands in with its six faces";
    EXPECT_EQ(visualizer->normals.size(), 6u);
    // The collected data is dropped on disabling, with no step in between. The object survives, so
    // its vertices can still be read.
    visualizer->SetEnabled(false);
    EXPECT_TRUE(visualizer->vertices.empty());
}

}  // namespace
