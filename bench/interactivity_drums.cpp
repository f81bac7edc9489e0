// A frame of the drum moment with both hands striking: the viewer's two tracked bare hands (their
// skeletons' capsule colliders with trackers and speed proxies, the hand controllers and movement
// components) play a kit of four drums, each hand a stroke every half second on its two drums in
// turn, both hands at once. Every stroke is a hit: a pooled effect with its sound and colours, the
// drum's particles, a vibration. The same hands without the kit give the hands' own share, so the
// difference is the drums' work. Allocations are counted through a replaced global operator new:
// once the pool and the routines' frames are warm a frame allocates nothing, and the benchmark
// reports an error when one does.
#include <benchmark/benchmark.h>

#include "BenchHands.h"
#include "CountingAllocator.h"

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "camera/Attachment.h"
#include "input/HandController.h"
#include "input/HandMovementController.h"
#include "input/HeadsetInputUpdater.h"
#include "input/MyXRInput.h"
#include "input/TemporalXRInputUpdater.h"
#include "interactivity/drums/DrumHitEffect.h"
#include "interactivity/drums/DrumTracker.h"
#include "interactivity/drums/DrumsManager.h"
#include "interactivity/drums/HandDrum.h"
#include "platform/devices/InputDevices.h"
#include "platform/headset/HandMesh.h"
#include "platform/headset/HandMeshDrawing.h"
#include "platform/headset/HandSkeleton.h"
#include "platform/headset/HeadsetRuntime.h"
#include "platform/headset/TrackedHand.h"
#include "platform/headset/TrackedPoseDriver.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/scene/World.h"
#include "platform/sound/AudioClip.h"
#include "platform/sound/AudioSource.h"

namespace {

using namespace Engine;
using Velmora::DrumsManager;
using Velmora::Hand;

// The faces of the kit, from the viewer's feet (as in the jazz club).
const std::array<Vector3, 4> FACES = {Vector3(-0.32f, 1.0f, 0.40f), Vector3(-0.11f, 1.05f, 0.50f),
                                      Vector3(0.11f, 1.05f, 0.50f), Vector3(0.32f, 1.0f, 0.40f)};

// The world owns the clips while the trackers hold bare pointers to them. The hit handlers capture
// this object's address, so it has to stay where it was built.
struct DrumsWorld {
    HeadsetRuntimeScope headset;
    InputDevicesScope devices;
    World world;
    std::vector<std::unique_ptr<AudioClip>> clips;
    DrumsManager* manager = nullptr;
    // Counts hits from the moment the kit is built, warm-up included, so a measurement takes the
    // difference of two readings.
    long hits = 0;

    explicit DrumsWorld(bool withDrums) {
        Velmora::XRInput::MyXRInput::Reset();
        world.CreateScene("JazzClub");
        headset.Runtime().SetControllers(Controller::BothHands, Controller::BothHands);
        GameObject* rig = BenchHands::MakeInputRig(world);
        BenchHands::MakeHand(world, rig, Hand::Left);
        BenchHands::MakeHand(world, rig, Hand::Right);
        if (withDrums) MakeKit();
    }

    // Builds the kit in three stages: templates on an inactive shelf, then the drums and their
    // manager with awakening deferred, then the trackers enabled and the hit counter subscribed.
    void MakeKit() {
        GameObject* shelf = world.CreateGameObject("Templates");
        // The shelf is switched off before anything hangs under it, so the templates are inactive
        // through their parent from the start.
        shelf->SetActive(false);
        GameObject* drumTemplate = world.CreateGameObject("HandDrum", nullptr, shelf->GetTransform());
        auto* handDrum = drumTemplate->AddComponent<Velmora::HandDrum>();
        // The 2.5 m/s downstroke that Wrist plays lies inside this range.
        handDrum->speedRange = {0.4f, 3.5f};
        auto* volume = drumTemplate->AddComponent<BoxCollider>();
        volume->isTrigger = true;
        // With this centre and a height of 0.1 the box spans local y from -0.1 to 0, so its top is
        // level with the drum's origin and the volume lies beneath it.
        volume->center = {0.0f, -0.05f, 0.0f};
        volume->size = {0.18f, 0.1f, 0.18f};
        drumTemplate->AddComponent<Velmora::Attachment>()->doNotAttach = true;
        GameObject* forward = world.CreateGameObject("Forward", nullptr, drumTemplate->GetTransform());
        // A quarter turn about x points this child's forward axis along the drum's up.
        forward->GetTransform()->SetLocalRotation(Quaternion::Euler(-90.0f, 0.0f, 0.0f));
        handDrum->forwardChecker = forward->GetTransform();

        GameObject* effectTemplate = world.CreateGameObject("DrumHitEffect", nullptr, shelf->GetTransform());
        auto* effect = effectTemplate->AddComponent<Velmora::DrumHitEffect>();
        effectTemplate->AddComponent<AudioSource>()->playOnAwake = false;
        effectTemplate->AddComponent<Velmora::Attachment>()->doNotAttach = true;
        world.CreateGameObject("Flash", nullptr, effectTemplate->GetTransform())->AddComponent<MeshRenderer>();
        GameObject* scale = world.CreateGameObject("Scale", nullptr, effectTemplate->GetTransform());
        world.CreateGameObject("Ring", nullptr, scale->GetTransform())->AddComponent<MeshRenderer>();
        auto* sparks =
            world.CreateGameObject("Sparks", nullptr, effectTemplate->GetTransform())->AddComponent<ParticleSystem>();
        sparks->main.duration = 0.5f;
        sparks->main.looping = false;
        sparks->main.startLifetime = 0.4f;
        sparks->main.maxParticles = 32;
        // With no continuous rate, all the sparks come from the one burst at time 0. Its 24
        // particles fit under the cap of 32 and live 0.4 s, less than the 0.5 s duration.
        sparks->emission.rateOverTime = 0.0f;
        sparks->emission.bursts = {ParticleSystemBurst{0.0f, 24}};
        effect->hitParticles = sparks;
        // Only the ring hangs under this transform, so scaling it leaves the flash and the sparks
        // at their own size.
        effect->transformToScale = scale->GetTransform();

        // DrumsManager is added before its templates, containers and curves are assigned.
        // Deferring the awakening until EndDeferredAwake lets it wake with those fields filled in.
        world.BeginDeferredAwake();
        GameObject* kit = world.CreateGameObject("Drums");
        std::vector<Velmora::DrumTracker*> trackers;
        for (size_t i = 0; i < FACES.size(); ++i) {
            GameObject* drum = world.CreateGameObject("Drum_" + std::to_string(i + 1), nullptr, kit->GetTransform());
            drum->GetTransform()->SetPosition(FACES[i]);
            auto* tracker = drum->AddComponent<Velmora::DrumTracker>();
            // Trackers stay disabled while the kit is incomplete and are enabled at the end of
            // MakeKit, once the manager has been awakened.
            tracker->SetEnabled(false);
            clips.push_back(std::make_unique<AudioClip>("Ghost", 0.5f));
            clips.push_back(std::make_unique<AudioClip>("Hit", 1.2f));
            // The two clips just pushed are the last two in the vector: for the second drum,
            // indices 2 and 3. Later pushes may move the unique_ptrs but not the clips they own,
            // so these pointers stay valid.
            tracker->drumClips = {clips[clips.size() - 2].get(), clips.back().get()};
            tracker->drumColors = {Color(1, 0.8f, 0.4f, 1), Color(1, 0.5f, 0.2f, 1)};
            auto* particles =
                world.CreateGameObject("HitParticles", nullptr, drum->GetTransform())->AddComponent<ParticleSystem>();
            particles->main.playOnAwake = false;
            particles->main.looping = false;
            particles->main.duration = 0.3f;
            particles->main.maxParticles = 48;
            particles->emission.rateOverTime = 0.0f;
            // One burst is 16 particles, so the cap of 48 holds three overlapping bursts.
            particles->emission.bursts = {ParticleSystemBurst{0.0f, 16}};
            tracker->hitParticles = particles;
            // One skinned and one plain renderer per drum, so the vibration is measured on both
            // kinds.
            tracker->vibrationRenderers = {
                world.CreateGameObject("Skin", nullptr, drum->GetTransform())->AddComponent<SkinnedMeshRenderer>(),
                world.CreateGameObject("Shell", nullptr, drum->GetTransform())->AddComponent<MeshRenderer>()};
            trackers.push_back(tracker);
        }
        GameObject* handDrums = world.CreateGameObject("HandDrums", nullptr, kit->GetTransform());
        GameObject* effects = world.CreateGameObject("HitEffects", nullptr, kit->GetTransform());
        manager = kit->AddComponent<DrumsManager>();
        manager->drumTemplate = handDrum;
        manager->hitEffectTemplate = effect;
        manager->drumsParent = kit->GetTransform();
        manager->drumsContainer = handDrums->GetTransform();
        manager->effectsContainer = effects->GetTransform();
        // The curve starts at 0.1, not 0, so the lowest input still gives a tenth; an input of 0.5
        // gives 0.55.
        manager->drumSpeedCurve = AnimationCurve::Linear(0.0f, 0.1f, 1.0f, 1.0f);
        // A hand returns to the same drum after two strokes, 1 s, so a vibration of 0.35 s has
        // ended before that drum's next stroke.
        manager->vibrationDuration = 0.35f;
        manager->vibrationIntensity = 0.02f;
        manager->vibrationCurve = AnimationCurve::EaseInOut(0.0f, 1.0f, 1.0f, 0.0f);
        world.EndDeferredAwake();
        for (Velmora::DrumTracker* t : trackers) t->SetEnabled(true);
        // Subscribing comes last because it covers only the drums the manager lists at this
        // moment.
        for (const auto& drum : manager->Drums()) drum->OnDrumHit.Subscribe([this](float, GameObject*) { ++hits; });
    }

    // Each hand plays its two drums in turn, a stroke every half second: over to the next drum
    // (0.15 s), 25 cm down at 2.5 m/s, held 0.1 s, back up (0.15 s).
    static Vector3 Wrist(Hand hand, double time) {
        // The left hand plays faces 0 and 1, the right hand 2 and 3, so the hands do not share a
        // drum.
        const int first = hand == Hand::Left ? 0 : 2;
        const double beat = time / 0.5;
        const int stroke = static_cast<int>(std::floor(beat));
        // Seconds into the current stroke, from 0 up to 0.5. At time 0.7 the beat is 1.4, so this
        // is stroke 1 with t = 0.2, halfway through the descent.
        const float t = static_cast<float>((beat - stroke) * 0.5);
        // The wrist hovers 22 cm above the face and 7 cm nearer the viewer. The lowest bit of k
        // picks the drum, and it works for -1 too, which gives the second drum as the start of
        // stroke 0.
        auto hover = [&](int k) { return FACES[static_cast<size_t>(first + (k & 1))] + Vector3(0.0f, 0.22f, -0.07f); };
        const Vector3 from = hover(stroke - 1);
        const Vector3 to = hover(stroke);
        if (t < 0.15f) return Vector3::Lerp(from, to, t / 0.15f);
        // Falling for 0.1 s at 2.5 m/s covers the 25 cm held by the next branch, taking the wrist
        // 3 cm below the face's height. Speed, time and depth have to change together or the path
        // jumps.
        if (t < 0.25f) return to - Vector3(0.0f, 2.5f * (t - 0.15f), 0.0f);
        if (t < 0.35f) return to - Vector3(0.0f, 0.25f, 0.0f);
        // The rise ends at the hover point where the next stroke starts, so the path is continuous
        // from stroke to stroke.
        return to - Vector3(0.0f, 0.25f * (1.0f - (t - 0.35f) / 0.15f), 0.0f);
    }

    // Both wrists are given the same time, one frame ahead of the clock, so they strike together.
    // The poses go in before Step so that the step sees them.
    void Frame() {
        const double now = world.GetClock().GameTime() + world.GetClock().frameTime;
        headset.Runtime().SetNodePose(TrackedNode::LeftHand, {Wrist(Hand::Left, now), {}});
        headset.Runtime().SetNodePose(TrackedNode::RightHand, {Wrist(Hand::Right, now), {}});
        world.Step();
    }
};

void DrumsFrame(benchmark::State& state, bool withDrums) {
    DrumsWorld w(withDrums);
    for (int i = 0; i < 72 * 10; ++i) w.Frame();  // 10 s: the pool, the routines and the particles warm
    // Read after the warm-up so that its hits, about twenty strokes a hand, stay out of the
    // reported rate.
    const long hitsBefore = w.hits;
    const long before = gAllocations.load();
    for (auto _ : state) w.Frame();
    const long allocs = gAllocations.load() - before;
    const double frames = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] = benchmark::Counter(static_cast<double>(allocs) / frames);
    if (withDrums) {
        // This is simulated time at 72 frames a second, not the time the run took. Two hands at
        // two strokes a second should show about 4 hits per second.
        const double seconds = frames / 72.0;
        state.counters["hits_per_second"] = benchmark::Counter(static_cast<double>(w.hits - hitsBefore) / seconds);
        state.counters["pooled_effects"] = benchmark::Counter(static_cast<double>(w.manager->HitEffectsPool().size()));
        // A run shorter than 72 frames may fall wholly between two hits, so a lack of hits is an
        // error only once a full second, two strokes a hand, has been played.
        if (w.hits == hitsBefore && frames >= 72) state.SkipWithError("the hands struck no drum");
    }
    if (allocs > 0) state.SkipWithError("a warm frame of the drum moment allocated");
}

void BM_DrumsFrameBothHandsStriking(benchmark::State& state) { DrumsFrame(state, true); }
void BM_SameHandsWithoutTheDrums(benchmark::State& state) { DrumsFrame(state, false); }
BENCHMARK(BM_DrumsFrameBothHandsStriking)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SameHandsWithoutTheDrums)->Unit(benchmark::kMicrosecond);

}  // namespace
