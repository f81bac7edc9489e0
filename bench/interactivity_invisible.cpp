// A frame of the invisible world with both hands moving: the viewer's two controllers (their
// colliders with speed proxies, the hand controllers and movement components) before a world of
// two particle systems and six crystal meshes glowing with their speed, two touch surfaces, the
// rings and the crystal sound's two parameters. The left hand circles fast; the right one goes
// into a surface and out again every second, so it touches, bumps the sound and releases a ring
// every other time. The same hands without the world give the hands' own share. Allocations are
// counted through a replaced global operator new: once the rings' routines and the particles are
// warm a frame allocates nothing, and the benchmark reports an error when one does.
#include <benchmark/benchmark.h>

#include "BenchHands.h"
#include "CountingAllocator.h"

#include <unistd.h>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/pause/PauseManager.h"
#include "input/HandController.h"
#include "input/HandMovementController.h"
#include "input/HandSpeedProxy.h"
#include "input/HeadsetInputUpdater.h"
#include "input/MyXRInput.h"
#include "input/TemporalXRInputUpdater.h"
#include "interactivity/InteractivityManager.h"
#include "interactivity/invisible/HandHitParticlesExpansionInteraction.h"
#include "interactivity/invisible/InvisibleWorldCollisionInteraction.h"
#include "interactivity/invisible/InvisibleWorldVisibilityInteraction.h"
#include "interactivity/invisible/VolumeModifierInteraction.h"
#include "platform/devices/InputDevices.h"
#include "platform/headset/HandMesh.h"
#include "platform/headset/HandMeshDrawing.h"
#include "platform/headset/HandSkeleton.h"
#include "platform/headset/HeadsetRuntime.h"
#include "platform/headset/TrackedHand.h"
#include "platform/headset/TrackedPoseDriver.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/particles/ParticleSystemRenderer.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/scene/World.h"
#include "platform/sound/SoundEngine.h"

namespace {

using namespace Engine;
using Velmora::Hand;

// Each constant is the centre of a trigger box in MakeWorld. RightHand also takes its x and y from
// SURFACE_RIGHT, so moving that surface sideways moves the hand's path too, but the path's z range
// is fixed separately.
const Vector3 SURFACE_LEFT{-0.18f, 1.3f, 0.64f};
const Vector3 SURFACE_RIGHT{0.18f, 1.32f, 0.64f};

// Temporary bank folder that exists as long as the struct does. The process id keeps parallel
// benchmark processes apart, but two instances alive in one process would share the path, and the
// first one destroyed would delete it for both.
struct SoundFolder {
    std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("velmora-bench-invisible-" + std::to_string(::getpid()));
    SoundFolder() {
        std::filesystem::create_directories(root);
        // The stream is a temporary, so the file is flushed and closed before the constructor
        // returns. The parameter names must match the mixerValues names set in MakeWorld.
        std::ofstream(root / "Init.bnk") << R"({"parameters": [
            {"name": "SC_060_Crystal_Volume", "min": 0, "max": 100},
            {"name": "SC_060_Crystal_Shimmer", "min": 0, "max": 1}]})";
    }
    ~SoundFolder() {
        std::error_code ec;
        // The error_code overload reports a failed removal through ec, so no filesystem error is
        // thrown out of the destructor.
        std::filesystem::remove_all(root, ec);
    }
};

// Member order matters: the folder is written before the sound engine receives its path, and
// destruction runs in reverse, so the world goes while the engine, devices and headset still
// exist.
struct InvisibleWorld {
    HeadsetRuntimeScope headset;
    InputDevicesScope devices;
    SoundFolder folder;
    Sound::SoundEngine sound{folder.root};
    Sound::SoundEngineScope soundScope{&sound};
    World world;
    long touches = 0;
    Velmora::HandHitParticlesExpansionInteraction* rings = nullptr;

    // Both variants build the same rig and hands and run the same four frames. Only MakeWorld
    // separates them, so the difference between their timings is the world's share.
    explicit InvisibleWorld(bool withWorld) {
        Velmora::XRInput::MyXRInput::Reset();
        sound.LoadInitBank();
        Scene* scene = world.CreateScene("Story_060_InvisibleWorld");
        headset.Runtime().SetControllers(Controller::BothControllers, Controller::BothControllers);
        GameObject* rig = BenchHands::MakeInputRig(world);
        BenchHands::MakeHand(world, rig, Hand::Left, BenchHands::HandParts{.speedProxy = true});
        BenchHands::MakeHand(world, rig, Hand::Right, BenchHands::HandParts{.speedProxy = true});
        for (int i = 0; i < 4; ++i) Frame();  // the hands start up
        if (withWorld) MakeWorld(scene);
    }

    void MakeWorld(Scene* scene) {
        auto* manager =
            world.CreateGameObject("InteractivityManager", scene)->AddComponent<Velmora::InteractivityManager>();
        GameObject* particles = world.CreateGameObject("Particles", scene);
        for (const char* name : {"Motes", "Dust"}) {
            GameObject* go = world.CreateGameObject(name, nullptr, particles->GetTransform());
            auto* system = go->AddComponent<ParticleSystem>();
            // At 40 particles a second living 4 s, each system levels off at about 160 live
            // particles, under its cap of 200.
            system->main.playOnAwake = false;
            system->main.maxParticles = 200;
            system->main.startLifetime = 4.0f;
            system->emission.rateOverTime = 40.0f;
            go->AddComponent<ParticleSystemRenderer>();
        }
        GameObject* meshes = world.CreateGameObject("Meshes", scene);
        for (int i = 0; i < 6; ++i)
            world.CreateGameObject("Crystal_" + std::to_string(i + 1), nullptr, meshes->GetTransform())
                ->AddComponent<MeshRenderer>();

        // AddComponent returns before the fields are filled in, so the interactions are added and
        // wired between this call and EndDeferredAwake. Anything a component needs when it wakes
        // must be set before the closing call.
        world.BeginDeferredAwake();
        GameObject* root = world.CreateGameObject("InvisibleWorld", scene);
        auto* visibility = root->AddComponent<Velmora::InvisibleWorldVisibilityInteraction>();
        visibility->particlesParent = particles;
        visibility->meshRenderersParent = meshes;
        visibility->particlesMovementIntensityMultiplier = 1.5f;
        visibility->meshesMovementIntensityMultiplier = 2.0f;
        manager->sceneInteractions.emplace_back(visibility);
        for (const Vector3& at : {SURFACE_LEFT, SURFACE_RIGHT}) {
            GameObject* go = world.CreateGameObject("Surface", nullptr, root->GetTransform());
            go->GetTransform()->SetPosition(at);
            auto* box = go->AddComponent<BoxCollider>();
            box->isTrigger = true;
            // The box is 0.06 deep around z 0.64, so it spans z 0.61 to 0.67.
            box->size = {0.16f, 0.16f, 0.06f};
            manager->sceneInteractions.emplace_back(go->AddComponent<Velmora::InvisibleWorldCollisionInteraction>());
        }
        GameObject* shelf = world.CreateGameObject("Templates");
        // The shelf is switched off before the ring is added beneath it, so the template is never
        // active in the hierarchy itself.
        shelf->SetActive(false);
        auto* ring = world.CreateGameObject("Ring", nullptr, shelf->GetTransform())->AddComponent<ParticleSystem>();
        ring->main.looping = false;
        ring->main.playOnAwake = false;
        ring->main.maxParticles = 64;
        ring->emission.rateOverTime = 0.0f;
        // With no steady rate and no looping, a ring's particles come from this one burst of 48,
        // which fits under the cap of 64.
        ring->emission.bursts = {ParticleSystemBurst{0.0f, 48}};
        GameObject* ringsObject = world.CreateGameObject("Rings", nullptr, root->GetTransform());
        rings = ringsObject->AddComponent<Velmora::HandHitParticlesExpansionInteraction>();
        rings->particlesTemplate = ring;
        manager->sceneInteractions.emplace_back(rings);
        GameObject* crystal = world.CreateGameObject("CrystalSound", nullptr, root->GetTransform());
        auto* volume = crystal->AddComponent<Velmora::VolumeModifierInteraction>();
        // The left hand's circle runs at 2π × 4 × 0.06, about 1.5 m/s, above this limit, while the
        // right hand moves at only 0.32 m/s.
        volume->maxSpeed = 1.2f;
        volume->mixerValues.resize(2);
        volume->mixerValues[0].name = "SC_060_Crystal_Volume";
        volume->mixerValues[0].maxSourceVolume = 100.0f;
        volume->mixerValues[1].name = "SC_060_Crystal_Shimmer";
        manager->sceneInteractions.emplace_back(volume);
        world.EndDeferredAwake();
        // The handler captures this, so the struct must stay at its address while the manager can
        // raise the event. Touches on either surface add to the same count.
        manager->OnInvisibleWorldCollision.Subscribe([this](Vector3) { ++touches; });
        // The world steps once between the end of the deferred awake and the begin event.
        Frame();
        manager->OnInteractionBegin.Raise();
    }

    // The left hand circles 6 cm at four turns a second; the right goes 12 cm into its surface
    // and back, once a second.
    static Vector3 LeftHand(double t) {
        // At 72 frames a second one turn takes 18 frames.
        const double a = t * 2.0 * 3.14159265358979 * 4.0;
        return Vector3(-0.15f, 1.42f, 0.42f) +
               Vector3(static_cast<float>(0.06 * std::cos(a)), static_cast<float>(0.06 * std::sin(a)), 0.0f);
    }
    static Vector3 RightHand(double t) {
        // The whole seconds are removed in double before the cast, so the phase stays precise
        // however long the run lasts.
        const float phase = static_cast<float>(t - std::floor(t));
        // A triangle wave: phase 0.25 gives depth 0.5 and z 0.50, phase 0.5 gives depth 1 and z
        // 0.58, and phase 0.75 is back at z 0.50.
        const float depth = phase < 0.5f ? phase * 2.0f : 2.0f - phase * 2.0f;
        return Vector3(SURFACE_RIGHT.x, SURFACE_RIGHT.y, 0.42f + 0.16f * depth);
    }

    void Frame() {
        // The poses are computed for the time the coming step will reach. Using the game clock
        // rather than wall time keeps the motion the same however fast the benchmark runs.
        const double now = world.GetClock().GameTime() + world.GetClock().frameTime;
        headset.Runtime().SetNodePose(TrackedNode::LeftHand, {LeftHand(now), {}});
        headset.Runtime().SetNodePose(TrackedNode::RightHand, {RightHand(now), {}});
        world.Step();
    }
};

// Builds a fresh world, warms it up, then times frames. The allocation count is read straight
// after the timed loop, before the counters are filled in, since storing those can allocate.
void InvisibleWorldFrame(benchmark::State& state, bool withWorld) {
    InvisibleWorld w(withWorld);
    for (int i = 0; i < 72 * 10; ++i) w.Frame();  // 10 s: the rings, their routines and the particles warm
    const long touchesBefore = w.touches;
    const long before = gAllocations.load();
    for (auto _ : state) w.Frame();
    const long allocs = gAllocations.load() - before;
    const double frames = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] = benchmark::Counter(static_cast<double>(allocs) / frames);
    if (withWorld) {
        // Dividing frames by 72 gives simulated seconds, so 7,200 frames with 100 touches report
        // 1.0. This and the warm-up length assume a 72 Hz frame time.
        state.counters["touches_per_second"] =
            benchmark::Counter(static_cast<double>(w.touches - touchesBefore) / (frames / 72.0));
        // A run shorter than one simulated second may not contain a full stroke of the right hand,
        // so missing touches count as an error only from 72 frames up.
        if (w.touches == touchesBefore && frames >= 72) state.SkipWithError("the hand touched no surface");
    }
    // The raw total is tested, not the average, so a single allocation in a long run is enough to
    // fail. The check covers the hands-only variant too.
    if (allocs > 0) state.SkipWithError("a warm frame of the invisible world allocated");
}

void BM_InvisibleWorldFrameBothHandsMoving(benchmark::State& state) { InvisibleWorldFrame(state, true); }
void BM_SameHandsWithoutTheInvisibleWorld(benchmark::State& state) { InvisibleWorldFrame(state, false); }
BENCHMARK(BM_InvisibleWorldFrameBothHandsMoving)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SameHandsWithoutTheInvisibleWorld)->Unit(benchmark::kMicrosecond);

}  // namespace
