// The cave's eye portal. BM_CaveFrame is a whole world frame of the viewer's rig (two hands, the
// head-tracked camera, the fake hands) with the eye-portal moment open — the drawer following the
// hands, the portal with its particles and its own timeline scrubbed every frame, its occlusion
// feeder — and every shader feeder active: the hands' positions, the touches on the invisible world
// (one touch every 2.5 s), the whirl, the light reveal from the hands over three hidden things, a
// matrix into four renderers every frame, a centre point and a transform position. The hands sway
// a little each frame so that every value changes. BM_CaveFrameWithoutTheSystems is the same rig
// without the moment and the feeders: the difference is the system's work (goal: under 30 µs).
// Reported: allocs_per_frame (must be 0 once warm: the benchmark fails its own check otherwise).
#include <benchmark/benchmark.h>

#include "CountingAllocator.h"

#include <cmath>
#include <memory>

#include "camera/RigReferenceManager.h"
#include "effects/GlobalShaderFeeders.h"
#include "interactivity/EyePortal.h"
#include "interactivity/feeders/HandShaderFeeders.h"
#include "platform/render/MeshRenderer.h"
#include "platform/sequencer/TimelineAsset.h"
#include "tests/interactivity/MomentRig.h"

namespace {

using namespace Velmora;
using Engine::Controller;
using Engine::TrackedNode;
using Engine::Vector3;

struct Cave : MomentTesting::MomentRig {
    InteractivityManager* manager = nullptr;
    EyeDrawerInteraction* drawer = nullptr;
    std::shared_ptr<Engine::TimelineAsset> portalTimeline = std::make_shared<Engine::TimelineAsset>();
    int frame = 0;

    explicit Cave(bool systems) {
        rt.SetControllers(Controller::BothControllers, Controller::BothControllers);
        Sway();
        world.CreateGameObject("Rig refs")->AddComponent<RigReferenceManager>();
        if (!systems) {
            Steps(10);
            return;
        }
        manager = MakeManager("Story_140_GrandMaCave");

        Engine::GameObject* portalObject = world.CreateGameObject("EyePortal");
        portalObject->SetActive(false);
        auto* player = portalObject->AddComponent<Engine::TimelinePlayer>();
        portalTimeline->durationMode = Engine::DurationMode::FixedLength;
        portalTimeline->fixedDuration = 1.0;
        player->SetTimeline(portalTimeline);
        auto* sparks = world.CreateGameObject("Sparks", nullptr, portalObject->GetTransform())
                           ->AddComponent<Engine::ParticleSystem>();
        sparks->main.looping = true;
        sparks->main.startLifetime = 1.5f;
        sparks->main.maxParticles = 64;
        sparks->emission.rateOverTime = 20.0f;
        auto* portal = portalObject->AddComponent<EyePortal>();
        portal->director = player;
        portalObject->AddComponent<GlobalShaderEyePortal>();
        drawer = world.CreateGameObject("EyeDrawer")->AddComponent<EyeDrawerInteraction>();
        drawer->eyePortal = portal;
        drawer->greatShadow = world.CreateGameObject("GreatShadow");
        manager->sceneInteractions.emplace_back(static_cast<IInteraction*>(drawer));

        world.CreateGameObject("HandsFeeder")->AddComponent<GlobalShaderPositionFeeder>();
        world.CreateGameObject("Hits")->AddComponent<GlobalShaderPositionFeederArray>();
        world.CreateGameObject("Whirl")->AddComponent<GlobalShaderWhirlFeeder>();
        Engine::GameObject* reveal = world.CreateGameObject("Reveal");
        reveal->SetActive(false);
        reveal->AddComponent<Engine::Light>()->spotAngle = 50.0f;
        auto* revealFeeder = reveal->AddComponent<ShaderGlobalLightRevealFeeder>();
        for (int i = 0; i < 3; ++i) {
            Engine::GameObject* hidden = world.CreateGameObject("Hidden");
            hidden->GetTransform()->SetPosition({-1.0f + static_cast<float>(i), 1.3f, 6.0f});
            revealFeeder->revealTargets.emplace_back(hidden);
        }
        reveal->SetActive(true);
        Engine::GameObject* matrix = world.CreateGameObject("Matrix");
        matrix->SetActive(false);
        auto* matrixFeeder = matrix->AddComponent<GlobalShaderMatrixFeeder>();
        matrixFeeder->updateEveryFrame = true;
        for (int i = 0; i < 4; ++i)
            matrixFeeder->renderers.emplace_back(world.CreateGameObject("Rock")->AddComponent<Engine::MeshRenderer>());
        matrix->SetActive(true);
        auto* centre = world.CreateGameObject("Centre")->AddComponent<ShaderPositionFeeder>();
        centre->renderer = matrixFeeder->renderers.front();
        centre->positionRefenrece = centre->GetTransform();
        world.CreateGameObject("Beacon")->AddComponent<GlobalShaderTransformPositionFeeder>()->vectorName = "_Beacon";

        Steps(2);
        manager->OnInteractionBegin.Raise();
        Steps(200);  // opened, the expansion buffers grown, the particles at their steady count
    }

    void Sway() {
        const float s = 0.05f * std::sin(static_cast<float>(frame) * 0.05f);
        rt.SetNodePose(TrackedNode::LeftHand, {{-0.25f - s, 1.45f, 0.45f}, Engine::Quaternion::Identity()});
        rt.SetNodePose(TrackedNode::RightHand, {{0.25f + s, 1.45f, 0.45f}, Engine::Quaternion::Identity()});
    }

    void Frame() {
        ++frame;
        Sway();
        if (manager && frame % 180 == 0) manager->OnInvisibleWorldCollision.Raise({0.1f, 1.2f, 0.6f});
        world.Step();
    }
};

void Run(benchmark::State& state, bool systems) {
    Cave cave(systems);
    for (int i = 0; i < 400; ++i) cave.Frame();  // a touch's expansion has run at least once
    const long before = gAllocations.load();
    for (auto _ : state) cave.Frame();
    const long allocs = gAllocations.load() - before;
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocs) / static_cast<double>(state.iterations()));
    if (allocs > 0) state.SkipWithError("a warm frame of the cave allocated");
    if (systems && !(cave.drawer->isPlaying && cave.drawer->Scale() > 0.05f))
        state.SkipWithError("the portal is not open between the hands");
}

void BM_CaveFrame(benchmark::State& state) { Run(state, true); }
void BM_CaveFrameWithoutTheSystems(benchmark::State& state) { Run(state, false); }

}  // namespace

BENCHMARK(BM_CaveFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CaveFrameWithoutTheSystems)->Unit(benchmark::kMicrosecond);
