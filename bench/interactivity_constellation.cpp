// A frame of the cave's constellation moment: both controllers tracked and sweeping in and out of
// a stretched arm at the constellation, each hand's cloud of particles following it, and the two
// halves of the constellation glowing and emitting with each hand's pointing value. The same world
// without the interaction gives the hands' and the particles' own share, so the difference is the
// moment's work. Allocations are counted through a replaced global operator new: a warm frame
// allocates nothing, and the benchmark reports an error when one does.
#include <benchmark/benchmark.h>

#include "BenchHands.h"
#include "CountingAllocator.h"

#include <cmath>
#include <memory>

#include "camera/RigReferenceManager.h"
#include "input/HandController.h"
#include "input/HandMovementController.h"
#include "input/HeadsetInputUpdater.h"
#include "input/MyXRInput.h"
#include "input/TemporalXRInputUpdater.h"
#include "interactivity/constellations/ConstellationAttractionInteraction.h"
#include "platform/devices/InputDevices.h"
#include "platform/headset/HandMesh.h"
#include "platform/headset/HandMeshDrawing.h"
#include "platform/headset/HandSkeleton.h"
#include "platform/headset/HeadsetRuntime.h"
#include "platform/headset/TrackedHand.h"
#include "platform/headset/TrackedPoseDriver.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/particles/ParticleSystemRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/Shader.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/scene/World.h"

namespace {

using namespace Engine;
using Velmora::ConstellationAttractionInteraction;
using Velmora::Hand;

// The head is held at this point for the whole run. Orion's place and the top of each arm's sweep
// are both offsets from it, so moving it moves the whole scene together.
const Vector3 EYE{0.0f, 1.6f, 0.0f};

// The headset and device scopes are declared ahead of the world, so they exist before it is built
// and outlive it on destruction. The interaction pointer stays null in the world without the
// moment, and CaveFrame tests it before each use.
struct CaveWorld {
    HeadsetRuntimeScope headset;
    InputDevicesScope devices;
    World world;
    std::unique_ptr<Material> stars = std::make_unique<Material>(Shader::Declare("Unlit/Color"));
    ConstellationAttractionInteraction* interaction = nullptr;

    explicit CaveWorld(bool withMoment) {
        Velmora::XRInput::MyXRInput::Reset();
        world.CreateScene("Story_140_GrandMaCave");
        headset.Runtime().SetControllers(Controller::BothControllers, Controller::BothControllers);
        // The head pose is set once here; Frame moves only the hands.
        headset.Runtime().SetNodePose(TrackedNode::Head, {EYE, Quaternion::Identity()});
        GameObject* rig = BenchHands::MakeInputRig(world);
        GameObject* eye = world.CreateGameObject("CenterEye", nullptr, rig->GetTransform());
        eye->AddComponent<TrackedPoseDriver>()->node = TrackedNode::Head;
        rig->AddComponent<Velmora::RigReferenceManager>()->centerEye = eye->GetTransform();
        BenchHands::MakeHand(world, rig, Hand::Left,
                             BenchHands::HandParts{.touchCapsule = false, .controllerPalm = true});
        BenchHands::MakeHand(world, rig, Hand::Right,
                             BenchHands::HandParts{.touchCapsule = false, .controllerPalm = true});
        stars->SetFloat("_ColorIntensity", 1.2f);

        GameObject* orion = world.CreateGameObject("Orion");
        // This puts Orion at (0, 4.6, 6), 3 m above the eye and 6 m ahead. HandAt holds the same
        // direction as a unit vector, 3/6.708 = 0.447 and 6/6.708 = 0.894, so changing this offset
        // means changing that one too.
        orion->GetTransform()->SetPosition(EYE + Vector3(0.0f, 3.0f, 6.0f));
        ParticleSystem* halves[2] = {Stars(orion, -0.7f), Stars(orion, 0.7f)};
        ParticleSystem* clouds[2] = {Cloud("LeftHandCloud"), Cloud("RightHandCloud")};
        // The return comes after the stars and the clouds are made, so both worlds simulate the
        // same particle systems and differ only by the interaction.
        if (!withMoment) return;
        interaction =
            world.CreateGameObject("ConstellationAttraction")->AddComponent<ConstellationAttractionInteraction>();
        interaction->constelationTransform = orion->GetTransform();
        interaction->leftHandParticles.emplace_back(clouds[0]);
        interaction->rightHandParticles.emplace_back(clouds[1]);
        // Index 0 pairs the left list with the half at x = -0.7, index 1 the right list with the
        // one at +0.7.
        for (int i = 0; i < 2; ++i) {
            auto& parts = i == 0 ? interaction->leftConstellationParticles : interaction->rightConstellationParticles;
            auto& part = parts.emplace_back();
            part.particle = halves[i];
            part.useColorIntensity = part.useEmissionMultiplier = true;
        }
    }

    // At 20 particles a second living 2 s, about 40 are alive at the base rate. The cap of 200
    // leaves room for a raised emission.
    ParticleSystem* Stars(GameObject* orion, float x) {
        GameObject* go = world.CreateGameObject("Stars", nullptr, orion->GetTransform());
        go->GetTransform()->SetLocalPosition({x, 0.0f, 0.0f});
        auto* ps = go->AddComponent<ParticleSystem>();
        ps->main.startLifetime = 2.0f;
        ps->main.startSpeed = 0.0f;
        ps->main.maxParticles = 200;
        ps->emission.rateOverTime = 20.0f;
        ps->shape.shapeType = ParticleSystemShapeType::Sphere;
        ps->shape.radius = 0.8f;
        // Both halves share the one material that CaveWorld owns; the renderer is handed a bare
        // pointer to it.
        go->AddComponent<ParticleSystemRenderer>()->SetSharedMaterial(stars.get());
        return ps;
    }
    // The steady count is 60 × 1.2 = 72, below the cap of 96. Simulating in world space leaves
    // particles where they were emitted, so a moving hand draws a trail instead of carrying the
    // cloud rigidly.
    ParticleSystem* Cloud(const char* name) {
        auto* ps = world.CreateGameObject(name)->AddComponent<ParticleSystem>();
        ps->main.startLifetime = 1.2f;
        ps->main.startSpeed = 0.02f;
        ps->main.maxParticles = 96;
        ps->main.simulationSpace = ParticleSystemSimulationSpace::World;
        ps->emission.rateOverTime = 60.0f;
        ps->shape.shapeType = ParticleSystemShapeType::Sphere;
        ps->shape.radius = 0.06f;
        ps->noise.enabled = true;
        ps->noise.strength = 0.05f;
        return ps;
    }

    // Each arm stretches up at the constellation and comes back down, every 3 s, the two in turn.
    static Vector3 HandAt(Hand hand, double time) {
        const float side = hand == Hand::Left ? -1.0f : 1.0f;
        // The left hand runs half a cycle ahead: at time 0 its phase is 0.5 and it is fully up
        // while the right one rests, and at 1.5 s they have changed places.
        const float phase = static_cast<float>(std::fmod(time / 3.0 + (hand == Hand::Left ? 0.5 : 0.0), 1.0));
        // The cosine maps the phase to 0 at rest, 1 at half a cycle and 0 again, with no speed at
        // either end, so the hand turns round without a jerk.
        const float reach = 0.5f - 0.5f * std::cos(phase * 6.2831853f);
        const Vector3 rest{0.2f * side, 1.3f, 0.35f};
        // The arm starts 20 cm below the eye and 20 cm to the side, and reaches 0.55 m toward
        // Orion, ending near (±0.2, 1.65, 0.49).
        const Vector3 up = EYE + Vector3(0.2f * side, -0.2f, 0.0f) + Vector3(0.0f, 0.447f, 0.894f) * 0.55f;
        return Vector3::Lerp(rest, up, reach);
    }

    // The poses are computed for one frame ahead of the clock and must be set before Step, or the
    // step would run on the previous frame's hands.
    void Frame() {
        const double now = world.GetClock().GameTime() + world.GetClock().frameTime;
        headset.Runtime().SetNodePose(TrackedNode::LeftHand, {HandAt(Hand::Left, now), {}});
        headset.Runtime().SetNodePose(TrackedNode::RightHand, {HandAt(Hand::Right, now), {}});
        world.Step();
    }
};

// The library may call this several times with growing iteration counts; each call builds and
// warms a new world, outside the timed loop.
void CaveFrame(benchmark::State& state, bool withMoment) {
    CaveWorld w(withMoment);
    for (int i = 0; i < 3; ++i) w.Frame();  // the hands start up
    if (w.interaction) w.interaction->Play();
    // These 432 frames are 6 s at 72 a second: two full sweeps of each arm, and longer than the 2
    // s and 1.2 s particle lifetimes.
    for (int i = 0; i < 72 * 6; ++i) w.Frame();  // the particles and the blocks warm
    const long before = gAllocations.load();
    for (auto _ : state) w.Frame();
    // The count is read before any counter is stored, since adding an entry to the counters map
    // allocates and would be charged to the frames.
    const long allocs = gAllocations.load() - before;
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocs) / static_cast<double>(state.iterations()));
    if (w.interaction && !w.interaction->IsEnabled()) state.SkipWithError("the moment did not play");
    if (allocs > 0) state.SkipWithError("a warm frame of the constellation moment allocated");
}

void BM_ConstellationFrameBothArmsSweeping(benchmark::State& state) { CaveFrame(state, true); }
void BM_SameHandsAndParticlesWithoutTheMoment(benchmark::State& state) { CaveFrame(state, false); }
BENCHMARK(BM_ConstellationFrameBothArmsSweeping)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SameHandsAndParticlesWithoutTheMoment)->Unit(benchmark::kMicrosecond);

}  // namespace
