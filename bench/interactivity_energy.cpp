// A frame of the energy moment with both hands moving: the viewer's two tracked bare hands (hand
// controllers and movement components as the rig holds them); the left hand circles fast inside a
// vortex, feeding it (the vortex drawer samples the palm, offers it to the vortex, which drifts and
// glows with its energy through its two particle renderers), while the right hand shakes in front
// of a particle string, charging an energy ball, with three plasma rays reaching from the string to
// it. The same hands without the moment give the hands' own share, so the difference is the
// moment's work (goal: under 100 µs). Allocations are counted through a replaced global operator
// new: a warm frame allocates nothing, and the benchmark reports an error when one does. (Drawing
// a new vortex or throwing a ball makes an object: those are events, not frames.)
#include <benchmark/benchmark.h>

#include "BenchHands.h"
#include "CountingAllocator.h"

#include <cmath>
#include <vector>

#include "input/HandController.h"
#include "input/HandMovementController.h"
#include "input/HeadsetInputUpdater.h"
#include "input/MyXRInput.h"
#include "input/TemporalXRInputUpdater.h"
#include "interactivity/InteractivityManager.h"
#include "interactivity/energy/EnergyBall.h"
#include "interactivity/energy/EnergyBallDrawerInteraction.h"
#include "interactivity/energy/EnergyVortex.h"
#include "interactivity/energy/PlasmaRay.h"
#include "interactivity/energy/PlasmaRayManager.h"
#include "interactivity/energy/VortexDrawerInteraction.h"
#include "interactivity/energy/VorticesManager.h"
#include "platform/devices/InputDevices.h"
#include "platform/headset/HandMesh.h"
#include "platform/headset/HandMeshDrawing.h"
#include "platform/headset/HandSkeleton.h"
#include "platform/headset/HeadsetRuntime.h"
#include "platform/headset/TrackedHand.h"
#include "platform/headset/TrackedPoseDriver.h"
#include "platform/math/Mathf.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/particles/ParticleSystemRenderer.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/scene/World.h"

namespace {

using namespace Engine;
using Velmora::Hand;

const Vector3 VORTEX{-0.3f, 1.45f, 0.45f};
const Vector3 SHAKE{0.25f, 1.4f, 0.45f};
const Vector3 STRING{0.3f, 1.45f, 0.55f};

struct EnergyWorld {
    HeadsetRuntimeScope headset;
    InputDevicesScope devices;
    World world;
    Velmora::VorticesManager* vortices = nullptr;
    Velmora::InteractivityManager* moment = nullptr;
    Velmora::PlasmaRayManager* plasma = nullptr;

    explicit EnergyWorld(bool withMoment) {
        Velmora::XRInput::MyXRInput::Reset();
        world.CreateScene("Story_100_TotoShadow");
        headset.Runtime().SetControllers(Controller::BothHands, Controller::BothHands);
        GameObject* rig = BenchHands::MakeInputRig(world);
        BenchHands::MakeHand(world, rig, Hand::Left);
        BenchHands::MakeHand(world, rig, Hand::Right);
        if (withMoment) MakeMoment();
    }

    static ParticleSystem* Particles(GameObject* go, float rate, int max, float lifetime, float speed) {
        auto* ps = go->AddComponent<ParticleSystem>();
        ps->main.startLifetime = lifetime;
        ps->main.startSpeed = speed;
        ps->main.maxParticles = max;
        ps->emission.rateOverTime = rate;
        go->AddComponent<ParticleSystemRenderer>();
        return ps;
    }

    void MakeMoment() {
        GameObject* shelf = world.CreateGameObject("Templates");
        shelf->SetActive(false);
        GameObject* vortexTemplate = world.CreateGameObject("EnergyVortex", nullptr, shelf->GetTransform());
        auto* vortex = vortexTemplate->AddComponent<Velmora::EnergyVortex>();
        vortex->particleSystems = {
            Particles(world.CreateGameObject("Swirl", nullptr, vortexTemplate->GetTransform()), 120, 120, 0.8f, 0.05f),
            Particles(world.CreateGameObject("Core", nullptr, vortexTemplate->GetTransform()), 60, 40, 0.5f, 0.02f)};
        vortex->lerpColor = vortex->lerpEmission = vortex->lerpIntensity = true;
        vortex->vortexMovementSpeed = 0.02f;
        vortex->vortexSelfAttractionSpeed = 0.05f;
        GameObject* ballTemplate = world.CreateGameObject("EnergyBall", nullptr, shelf->GetTransform());
        auto* ball = ballTemplate->AddComponent<Velmora::EnergyBall>();
        ball->energyParticle =
            Particles(world.CreateGameObject("Particles", nullptr, ballTemplate->GetTransform()), 0, 300, 3, 0.03f);

        GameObject* energy = world.CreateGameObject("Energy");
        vortices = world.CreateGameObject("Vortices", nullptr, energy->GetTransform())
                       ->AddComponent<Velmora::VorticesManager>();
        vortices->vortexTemplate = vortex;
        auto* drawer = world.CreateGameObject("VortexDrawer", nullptr, energy->GetTransform())
                           ->AddComponent<Velmora::VortexDrawerInteraction>();
        auto* thrower = world.CreateGameObject("EnergyBallDrawer", nullptr, energy->GetTransform())
                            ->AddComponent<Velmora::EnergyBallDrawerInteraction>();
        thrower->controllerType = Hand::Right;
        thrower->energyReleaseParticleTemplate = ball;

        world.BeginDeferredAwake();
        GameObject* p = world.CreateGameObject("Plasma", nullptr, energy->GetTransform());
        GameObject* s = world.CreateGameObject("PlasmaString", nullptr, p->GetTransform());
        s->GetTransform()->SetPosition(STRING);
        s->GetTransform()->SetRotation(Quaternion::Euler(0, 0, -90));
        ParticleSystem* string = Particles(s, 40, 100, 2, 0.1f);
        string->main.simulationSpace = ParticleSystemSimulationSpace::World;
        string->shape.shapeType = ParticleSystemShapeType::Edge;
        string->shape.radius = 0.002f;
        plasma = p->AddComponent<Velmora::PlasmaRayManager>();
        for (int offset : {0, 20, 40}) {
            GameObject* r = world.CreateGameObject("Ray", nullptr, p->GetTransform());
            auto* line = r->AddComponent<LineRenderer>();
            auto* ray = r->AddComponent<Velmora::PlasmaRay>();
            ray->lineRenderer = line;
            ray->idOffset = offset;
            ray->distThreshold = 400;
            plasma->plasmaRays.emplace_back(ray);
        }
        plasma->stringParticleSystem = string;
        // The target: the right hand's palm, where the scene has an object following it.
        target = world.CreateGameObject("PlasmaTarget", nullptr, p->GetTransform())->GetTransform();
        plasma->destiny = target;
        world.EndDeferredAwake();

        moment = world.CreateGameObject("InteractivityManager")->AddComponent<Velmora::InteractivityManager>();
        moment->sceneInteractions = {drawer, thrower};
    }

    Transform* target = nullptr;

    // The left wrist circles the vortex fast (0.12 m, a turn every 0.25 s), the right one shakes
    // 6 cm each way five times a second.
    static Vector3 LeftWrist(double time) {
        const double a = 2.0 * Mathf::PI * time / 0.25;
        return VORTEX + Vector3(0.12f * static_cast<float>(std::cos(a)), 0.12f * static_cast<float>(std::sin(a)), 0.0f);
    }
    static Vector3 RightWrist(double time) {
        return SHAKE + Vector3(0.06f * static_cast<float>(std::sin(2.0 * Mathf::PI * time / 0.2)), 0.0f, 0.0f);
    }

    void Frame() {
        const double now = world.GetClock().GameTime() + world.GetClock().frameTime;
        headset.Runtime().SetNodePose(TrackedNode::LeftHand, {LeftWrist(now), {}});
        headset.Runtime().SetNodePose(TrackedNode::RightHand, {RightWrist(now), {}});
        if (target)
            if (const Velmora::HandController* right = Velmora::HandController::Right())
                target->SetPosition(right->HandPosition());
        world.Step();
    }

    void Begin() {
        if (!moment) return;
        moment->OnInteractionBegin.Raise();
        // A vortex where the left hand circles, drawn as a ring of twelve points.
        std::vector<Vector3> ring;
        for (int i = 0; i < 12; ++i) {
            const float a = static_cast<float>(i) / 12.0f * 2.0f * Mathf::PI;
            ring.push_back(VORTEX + Vector3(0.2f * std::cos(a), 0.2f * std::sin(a), 0.0f));
        }
        vortices->CreateNewVortex(ring);
    }
};

void EnergyFrame(benchmark::State& state, bool withMoment) {
    EnergyWorld w(withMoment);
    for (int i = 0; i < 72; ++i) w.Frame();  // the hands start up, the manager subscribes
    w.Begin();
    for (int i = 0; i < 72 * 5; ++i) w.Frame();  // 5 s: particles, histories and buffers warm
    const long before = gAllocations.load();
    for (auto _ : state) w.Frame();
    const long allocs = gAllocations.load() - before;
    const double frames = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] = benchmark::Counter(static_cast<double>(allocs) / frames);
    if (withMoment) {
        const Velmora::EnergyVortex* v =
            w.vortices->EnergyVortices().empty() ? nullptr : w.vortices->EnergyVortices().front();
        state.counters["vortex_energy"] = benchmark::Counter(v ? v->currentEnergy : 0.0);
        int shown = 0;
        for (const auto& ray : w.plasma->plasmaRays) shown += ray->IsShown();
        state.counters["rays_shown"] = benchmark::Counter(shown);
        if (!v) state.SkipWithError("the vortex starved: the left hand did not feed it");
    }
    if (allocs > 0) state.SkipWithError("a warm frame of the energy moment allocated");
}

void BM_EnergyFrameBothHandsMoving(benchmark::State& state) { EnergyFrame(state, true); }
void BM_SameHandsWithoutTheEnergyMoment(benchmark::State& state) { EnergyFrame(state, false); }
BENCHMARK(BM_EnergyFrameBothHandsMoving)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SameHandsWithoutTheEnergyMoment)->Unit(benchmark::kMicrosecond);

}  // namespace
