// The drum moment: hand drums made from the trackers, hits by the viewer's hands (direction, speed,
// cool-down, once per stay), the pooled effects with their sound and colours, the vibration, and
// a pause. The hands are the rig's two controllers, each with a small collider that carries a
// PositionTracker and a HandSpeedProxy, as the boot rig has them; tracking space is the world.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "core/MaterialPropertyBlockDictionary.h"
#include "input/HandSpeedProxy.h"
#include "input/PositionTracker.h"
#include "interactivity/drums/DrumHitEffect.h"
#include "interactivity/drums/DrumTracker.h"
#include "interactivity/drums/DrumsManager.h"
#include "interactivity/drums/HandDrum.h"
#include "platform/base/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/scene/Journal.h"
#include "platform/sound/AudioSource.h"
#include "tests/input/HandRig.h"

using namespace Velmora;
using Engine::Color;
using Engine::GameObject;
using Engine::TrackedNode;
using Engine::Vector3;

namespace {

struct Hit {
    std::string drum, hand;
    double strength;
};

// Keeps the notes of subsystem "Drums" named "Hit" and drops the rest, so the size of hits is the
// number of drum hits noted since the fixture was built. The texts are copied into strings, so a
// Hit stays readable after its note is gone.
struct DrumNotes final : Engine::IJournalSink {
    std::vector<Hit> hits;
    void OnNote(const Engine::JournalNote& note) override {
        if (note.subsystem != "Drums" || note.what != "Hit") return;
        Hit hit;
        for (const Engine::JournalValue& v : note.values) {
            if (v.name == "drum") hit.drum = v.text;
            if (v.name == "hand") hit.hand = v.text;
            if (v.name == "strength") hit.strength = v.number;
        }
        hits.push_back(hit);
    }
};

constexpr int LEFT = 0;
constexpr int RIGHT = 1;
// One frame in seconds. 1/64 is exact in binary floating point, and it makes frame counts easy to
// turn into time: 16 frames are 0.25 s, 64 frames one second.
constexpr float FRAME = 1.0f / 64.0f;
const Vector3 FACE_A{0.0f, 1.0f, 0.5f};  // drum A's face; its volume reaches 10 cm below
// 0.6 m to the side of drum A. The volumes reach 0.1 m to each side of their centres, so a hand
// stroking one drum stays clear of the other.
const Vector3 FACE_B{0.6f, 1.0f, 0.5f};
const Vector3 ABOVE{0.0f, 0.15f, 0.0f};
// With a radius of 2 cm, a hand held here spans 2 to 6 cm below the face, so it lies wholly inside
// the 10 cm deep volume.
const Vector3 INSIDE{0.0f, -0.04f, 0.0f};

// A test builds the kit, moves the hands through `at` and Frames, and reads the outcome from
// notes, the drums and the effect pool. Nothing reacts to a change of `at` until the next frame is
// stepped.
struct DrumsTest : ::testing::Test, InputTesting::HandRig {
    Engine::CaptureSink log;
    DrumNotes notes;
    // Declared after notes because it holds their address: members are destroyed in reverse order,
    // so the recording ends before the sink does.
    Engine::JournalSinkScope recording{&notes};
    // Owns the clips that the trackers point to. They are held by unique_ptr so that a clip keeps
    // its address when the vector grows.
    std::vector<std::unique_ptr<Engine::AudioClip>> clips;
    std::array<Vector3, 2> at{Vector3(-1.0f, 1.5f, 0.0f), Vector3(1.5f, 1.5f, 0.0f)};  // the hands, far off

    HandDrum* drumPrototype = nullptr;
    DrumHitEffect* effectPrototype = nullptr;
    GameObject* kit = nullptr;
    GameObject* handDrums = nullptr;
    GameObject* effects = nullptr;
    DrumsManager* manager = nullptr;
    // Drums A and B, in the same order as manager->Drums(); the drum on the inactive object is
    // left out, so an index means the same drum in both lists.
    std::vector<DrumTracker*> trackers;

    DrumsTest() {
        for (InputTesting::RigHand& h : hands) {
            // Twice the radius as height leaves no straight part, so the hand is in effect a ball
            // reaching 2 cm from its centre. The distances in the tests count on this.
            h.touchCollider->radius = 0.02f;
            h.touchCollider->height = 0.04f;
            GameObject* go = h.touchCollider->GetGameObject();
            go->AddComponent<PositionTracker>();
            go->AddComponent<HandSpeedProxy>()->handType = h.controller->handType;
        }
        Frames(2);  // the hands start up as controllers
        BuildTemplates();
    }

    Engine::AudioClip* Clip(const std::string& name, float length) {
        clips.push_back(std::make_unique<Engine::AudioClip>(name, length));
        return clips.back().get();
    }

    // Prototypes under an inactive object, as a template's prototype is: they never run.
    void BuildTemplates() {
        GameObject* shelf = world.CreateGameObject("Templates");
        shelf->SetActive(false);
        GameObject* drum = world.CreateGameObject("HandDrum", nullptr, shelf->GetTransform());
        drumPrototype = drum->AddComponent<HandDrum>();
        // Hand speeds in m/s that map to 0 and 1 before the strength curve is applied: 1.5 m/s
        // gives (1.5 - 0.5) / 2 = 0.5.
        drumPrototype->speedRange = {0.5f, 2.5f};
        auto* volume = drum->AddComponent<Engine::BoxCollider>();
        volume->isTrigger = true;
        // The centre lies half the height below the origin, so the drum's own position is its
        // face. For a face at y = 1.0 the volume runs from 0.9 to 1.0.
        volume->center = {0.0f, -0.05f, 0.0f};
        volume->size = {0.2f, 0.1f, 0.2f};
        drum->AddComponent<Attachment>()->doNotAttach = true;
        GameObject* forward = world.CreateGameObject("Forward", nullptr, drum->GetTransform());
        // Turns this child's forward axis straight up. A hand coming down on the face then moves
        // against it, while one pushing up from below moves with it and is refused.
        forward->GetTransform()->SetLocalRotation(Engine::Quaternion::Euler(-90.0f, 0.0f, 0.0f));
        drumPrototype->forwardChecker = forward->GetTransform();

        GameObject* effect = world.CreateGameObject("DrumHitEffect", nullptr, shelf->GetTransform());
        effectPrototype = effect->AddComponent<DrumHitEffect>();
        effect->AddComponent<Engine::AudioSource>()->playOnAwake = false;
        effect->AddComponent<Attachment>()->doNotAttach = true;
        // One of the effect's two renderers; the ring under "Scale" is the other. Each takes the
        // drum colour of its own index, so a tracker needs two colours.
        world.CreateGameObject("Flash", nullptr, effect->GetTransform())->AddComponent<Engine::MeshRenderer>();
        GameObject* scale = world.CreateGameObject("Scale", nullptr, effect->GetTransform());
        world.CreateGameObject("Ring", nullptr, scale->GetTransform())->AddComponent<Engine::SkinnedMeshRenderer>();
        auto* sparks =
            world.CreateGameObject("Sparks", nullptr, effect->GetTransform())->AddComponent<Engine::ParticleSystem>();
        // Looping sparks would stay alive for good, and the test of the effect's return expects no
        // live particles at the end.
        sparks->main.looping = false;
        effectPrototype->hitParticles = sparks;
        effectPrototype->transformToScale = scale->GetTransform();
    }

    // Puts a complete tracker at a world position. It has to be called between BeginDeferredAwake
    // and EndDeferredAwake, so that the clips, colours and renderers are in place before the
    // creation calls run.
    DrumTracker* AddDrum(const std::string& name, const Vector3& face, Engine::Transform* parent) {
        GameObject* go = world.CreateGameObject(name, nullptr, parent);
        go->GetTransform()->SetPosition(face);
        auto* tracker = go->AddComponent<DrumTracker>();
        tracker->SetEnabled(false);  // the moment switches it on
        // Two clips are the least a drum may have without an error being logged; the last test
        // cuts both lists to one entry to see that error.
        tracker->drumClips = {Clip(name + "_Ghost", 0.4f), Clip(name + "_Hit", 0.8f)};
        tracker->drumColors = {Color(1, 0, 0, 1), Color(0, 1, 0, 1)};
        tracker->hitParticles =
            world.CreateGameObject("HitParticles", nullptr, go->GetTransform())->AddComponent<Engine::ParticleSystem>();
        // Kept quiet at the start, so that finding the particles playing after a stroke shows that
        // the hit started them.
        tracker->hitParticles->main.playOnAwake = false;
        tracker->hitParticles->main.looping = false;
        // One renderer of each kind, since a vibration must reach both with the same value.
        tracker->vibrationRenderers = {
            world.CreateGameObject("Skin", nullptr, go->GetTransform())->AddComponent<Engine::SkinnedMeshRenderer>(),
            world.CreateGameObject("Shell", nullptr, go->GetTransform())->AddComponent<Engine::MeshRenderer>()};
        return tracker;
    }

    // Drums A and B (and one on an inactive object), then the manager, which sets them up as it
    // wakes. Made as a scene loads them: every object first, then the creation calls.
    void BuildKit(bool switchOn = true) {
        // Holds back the creation calls until EndDeferredAwake. Without this the manager would
        // wake as it is added, before its templates, containers and curves are assigned.
        world.BeginDeferredAwake();
        kit = world.CreateGameObject("Drums");
        trackers.push_back(AddDrum("Drum_A", FACE_A, kit->GetTransform()));
        GameObject* stored = world.CreateGameObject("Stored", nullptr, kit->GetTransform());
        stored->SetActive(false);
        // Deliberately not added to trackers: the manager must pass it over, and the tests expect
        // two drums from three trackers.
        AddDrum("Drum_Stored", Vector3(5, 1, 5), stored->GetTransform());
        trackers.push_back(AddDrum("Drum_B", FACE_B, kit->GetTransform()));
        handDrums = world.CreateGameObject("HandDrums", nullptr, kit->GetTransform());
        effects = world.CreateGameObject("HitEffects", nullptr, kit->GetTransform());
        manager = kit->AddComponent<DrumsManager>();
        manager->drumTemplate = drumPrototype;
        manager->hitEffectTemplate = effectPrototype;
        manager->drumsParent = kit->GetTransform();
        manager->drumsContainer = handDrums->GetTransform();
        manager->effectsContainer = effects->GetTransform();
        // Strength from 0.2 to 0.9 over the mapped speed, that is 0.2 + 0.7 t. Starting above 0
        // lets a test tell a very slow hit from no strength at all.
        manager->drumSpeedCurve = Engine::AnimationCurve::Linear(0.0f, 0.2f, 1.0f, 0.9f);
        manager->vibrationDuration = 0.5f;
        manager->vibrationIntensity = 2.0f;
        // Falls from 1 to 0.5 over the vibration's duration. With an intensity of 2, a strength of
        // 0.2 starts at 0.4 and ends at 0.2.
        manager->vibrationCurve = Engine::AnimationCurve::Linear(0.0f, 1.0f, 1.0f, 0.5f);
        world.EndDeferredAwake();
        if (switchOn)
            for (DrumTracker* t : trackers) t->SetEnabled(true);
    }

    // Valid only after BuildKit, which sets the manager. Index 0 is drum A and index 1 is drum B.
    HandDrum* Drum(int i) const { return manager->Drums()[static_cast<size_t>(i)].Get(); }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            // Both poses are written before the step, so the world sees the new hand positions
            // within the same frame.
            rt.SetNodePose(TrackedNode::LeftHand, {at[LEFT], {}});
            rt.SetNodePose(TrackedNode::RightHand, {at[RIGHT], {}});
            world.Step();
        }
    }
    // Moves the hands straight to their targets at the speed (m/s), one frame after another.
    void Move(int hand, const Vector3& target, float speed) { MoveBoth(hand, target, hand, target, speed); }
    void MoveBoth(int a, const Vector3& targetA, int b, const Vector3& targetB, float speed) {
        // The exact comparison ends because MoveTowards returns the target itself once it is
        // within one step. The speed must be above 0, or the loop would not finish.
        while (at[a] != targetA || at[b] != targetB) {
            at[a] = Vector3::MoveTowards(at[a], targetA, speed * FRAME);
            // With one hand passed twice, as Move does, a second step here would double its speed.
            if (b != a) at[b] = Vector3::MoveTowards(at[b], targetB, speed * FRAME);
            Frames(1);
        }
    }
    // Moves towards the target until a hit is noted (the frame of the hit) or the target is reached.
    void MoveUntilHit(int hand, const Vector3& target, float speed) {
        const size_t before = notes.hits.size();
        // Checked after each frame, so on a hit the world stands right at the frame of that hit,
        // with the cool-down and the vibration just begun. If no hit comes, the loop ends at the
        // target and the caller has to check the count.
        while (notes.hits.size() == before && at[hand] != target) {
            at[hand] = Vector3::MoveTowards(at[hand], target, speed * FRAME);
            Frames(1);
        }
    }
    void Jump(int hand, const Vector3& position, int frames) {
        at[hand] = position;
        Frames(frames);
    }
    double Now() const { return world.GetClock().GameTime(); }
    // Steps until game time reaches the given moment; the small margin keeps rounding from costing
    // an extra frame. Game time stands still in a pause, so calling this while paused would loop
    // for ever.
    void FramesUntil(double gameTime) {
        while (Now() < gameTime - 1e-9) Frames(1);
    }
    void Place(int hand, const Vector3& position) {
        // The hand gets here in one leap, which would read as an enormous speed; the frames at
        // rest keep that leap out of the stroke that follows.
        at[hand] = position;
        Frames(2);  // still: the tracker and the speed settle
    }
    // A stroke from 15 cm above the face into the drum, at the speed, then out again the same way.
    void Stroke(int hand, const Vector3& face, float speed = 2.0f, int holdFrames = 4) {
        // At 2 m/s a frame covers 3.1 cm, so the 19 cm down take 7 frames. The hold gives physics
        // time to see the hand inside, and the way out frees the hand for the next stroke.
        Place(hand, face + ABOVE);
        Move(hand, face + INSIDE, speed);
        Frames(holdFrames);
        Move(hand, face + ABOVE, speed);
    }
    float Vibration(const DrumTracker* tracker, int renderer = 0) const {
        const Engine::Renderer* r = tracker->vibrationRenderers[static_cast<size_t>(renderer)].Get();
        // -1 stands for a renderer that has no vibration value. The amplitudes used here are
        // positive, so it can't be mistaken for one.
        return r->GetEffectiveFloat(HandDrum::VIBRATION).value_or(-1.0f);
    }
};

TEST_F(DrumsTest, SetsUpAHandDrumPerActiveTrackerAndAPoolAllSwitchedOffUntilTheTrackersAreEnabled) {
    BuildKit(false);
    EXPECT_EQ(DrumsManager::Instance(), manager);
    ASSERT_EQ(manager->Drums().size(), 2u) << "the tracker on an inactive object has none";
    for (int i = 0; i < 2; ++i) {
        HandDrum* drum = Drum(i);
        EXPECT_EQ(drum->GetGameObject()->GetName(), "Hand Drum " + std::to_string(i + 1));
        EXPECT_EQ(drum->GetTransform()->Parent(), handDrums->GetTransform());
        // The drums come in the order of their trackers, which is what lets the other tests
        // address them by index.
        EXPECT_EQ(drum->Tracker(), trackers[static_cast<size_t>(i)]);
        EXPECT_FALSE(drum->isEnabled);
        EXPECT_FALSE(drum->GetGameObject()->ActiveSelf());
    }
    ASSERT_EQ(manager->HitEffectsPool().size(), 24u);
    for (const auto& effect : manager->HitEffectsPool()) {
        EXPECT_FALSE(effect->InUse());
        EXPECT_FALSE(effect->GetGameObject()->ActiveSelf());
        EXPECT_EQ(effect->GetTransform()->Parent(), effects->GetTransform());
        EXPECT_EQ(effect->Renderers().size(), 2u) << "the hidden ring too";
        EXPECT_FALSE(effect->transformToScale->GetGameObject()->ActiveSelf());
    }
    // A full stroke that would hit a drum that is on, so the empty list comes from the drum being
    // off and not from a bad stroke.
    Stroke(RIGHT, FACE_A);
    EXPECT_TRUE(notes.hits.empty()) << "a switched-off drum takes no hit";

    // The tracker switches its drum; the drum follows it wherever it goes.
    trackers[0]->SetEnabled(true);
    EXPECT_TRUE(Drum(0)->GetGameObject()->ActiveSelf());
    EXPECT_FALSE(Drum(1)->GetGameObject()->ActiveSelf());
    // The tracker moves 10 cm and gets one frame; the drum has to be exactly there after it,
    // without smoothing or a frame of delay.
    trackers[0]->GetTransform()->SetPosition(FACE_A + Vector3(0, 0.1f, 0));
    Frames(1);
    EXPECT_EQ(Drum(0)->GetTransform()->Position(), FACE_A + Vector3(0, 0.1f, 0));
    trackers[0]->GetTransform()->SetPosition(FACE_A);
    Frames(1);
    Place(RIGHT, FACE_A + ABOVE);
    // Stopping at the frame of the hit matters: going on to the target could use up part of the
    // cool-down that the next check relies on.
    MoveUntilHit(RIGHT, FACE_A + INSIDE, 2.0f);
    EXPECT_EQ(notes.hits.size(), 1u);
    EXPECT_FALSE(Drum(0)->canHit);
    trackers[0]->SetEnabled(false);
    EXPECT_FALSE(Drum(0)->GetGameObject()->ActiveSelf());
    // No frame is stepped between switching off and on, so canHit can't have come back through the
    // cool-down running out. The switch itself must reset it.
    trackers[0]->SetEnabled(true);
    EXPECT_TRUE(Drum(0)->canHit) << "switched off in its cool-down, it takes a hit as soon as it is on";
    trackers[0]->SetEnabled(false);

    // Both drums are on again first, so that finding them off afterwards is the manager's doing.
    trackers[0]->SetEnabled(true);
    trackers[1]->SetEnabled(true);
    manager->SetEnabled(false);
    EXPECT_FALSE(Drum(0)->isEnabled);
    EXPECT_FALSE(Drum(1)->isEnabled);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0u);
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning), 0u);
}

TEST_F(DrumsTest, AStrokeHitsOnceWithItsSoundColoursParticlesAndVibrationAndTheEffectGoesBackToThePool) {
    BuildKit();
    int raised = 0;
    float raisedStrength = -1;
    GameObject* raisedBy = nullptr;
    // The handler writes to locals of this test by reference, so no hit may be raised once the
    // test body has ended.
    Drum(0)->OnDrumHit.Subscribe([&](float t, GameObject* go) {
        ++raised;
        raisedStrength = t;
        raisedBy = go;
    });
    Place(RIGHT, FACE_A + ABOVE);
    MoveUntilHit(RIGHT, FACE_A + INSIDE, 1.5f);
    // Taken at the frame of the hit, before the stroke is finished, because the later checks count
    // 2 s and 2.5 s from here.
    const double hitTime = Now();
    Move(RIGHT, FACE_A + INSIDE, 1.5f);

    ASSERT_EQ(notes.hits.size(), 1u);
    EXPECT_EQ(notes.hits[0].drum, "Drum_A");
    EXPECT_EQ(notes.hits[0].hand, "Right");
    const float strength = 0.2f + 0.7f * 0.5f;  // 1.5 m/s is halfway through (0.5, 2.5)
    EXPECT_NEAR(notes.hits[0].strength, strength, 1e-4);
    EXPECT_EQ(raised, 1);
    EXPECT_FLOAT_EQ(raisedStrength, static_cast<float>(notes.hits[0].strength));
    EXPECT_EQ(raisedBy, Drum(0)->GetGameObject());
    // Two separate locks: the hand that hit is barred until it leaves the volume, while the other
    // hand is held back by the cool-down alone.
    EXPECT_FALSE(Drum(0)->canHitWithRight);
    EXPECT_TRUE(Drum(0)->canHitWithLeft);

    DrumHitEffect* effect = manager->HitEffectsPool()[0].Get();
    EXPECT_TRUE(effect->InUse());
    EXPECT_TRUE(effect->GetGameObject()->ActiveSelf());
    EXPECT_EQ(effect->GetTransform()->Position(), FACE_A);
    Engine::AudioSource* sound = effect->AudioPlayer();
    EXPECT_TRUE(sound->IsPlaying());
    EXPECT_EQ(sound->GetClip(), trackers[0]->drumClips[1].Get()) << "the second clip";
    // Full volume although the strength is 0.55, so the strength isn't applied as the volume of
    // the source.
    EXPECT_FLOAT_EQ(sound->GetVolume(), 1.0f);
    for (size_t i = 0; i < 2; ++i) {
        const Engine::Renderer* r = effect->Renderers()[i].Get();
        EXPECT_EQ(r->GetEffectiveColor(DrumHitEffect::COLOR), trackers[0]->drumColors[i]);
        EXPECT_TRUE(MaterialPropertyBlockDictionary::GetProp(r->GetInstanceID())
                        .HasColor(Engine::Shader::PropertyToID(DrumHitEffect::COLOR)))
            << "through the renderer's shared block";
    }
    EXPECT_TRUE(trackers[0]->hitParticles->IsPlaying());
    EXPECT_TRUE(Drum(0)->IsVibrating());
    EXPECT_GT(Vibration(trackers[0]), 0.0f);
    EXPECT_FLOAT_EQ(Vibration(trackers[0], 0), Vibration(trackers[0], 1));

    // Staying inside: no second hit, however long.
    Frames(64);
    // A second has gone by, well past the cool-down and the 0.5 s of vibration, so what holds back
    // another hit is the hand's stay inside.
    EXPECT_EQ(notes.hits.size(), 1u);
    // The effect follows its drum and keeps the sound up for 2 s from the hit, then fades it out
    // over 0.5 s and goes back, hidden and free.
    trackers[0]->GetTransform()->SetPosition(FACE_A + Vector3(0, 0, 0.01f));
    Frames(1);
    // The drum moved 1 cm, little enough to keep the hand inside its volume and so not cause a new
    // entry.
    EXPECT_EQ(effect->GetTransform()->Position(), FACE_A + Vector3(0, 0, 0.01f));
    trackers[0]->GetTransform()->SetPosition(FACE_A);
    FramesUntil(hitTime + 1.95);
    EXPECT_FLOAT_EQ(sound->GetVolume(), 1.0f);
    FramesUntil(hitTime + 2.25);
    EXPECT_TRUE(effect->InUse());
    // 0.25 s into the 0.5 s fade is half the volume. One frame changes it by about 0.03, so the
    // tolerance allows for two frames.
    EXPECT_NEAR(sound->GetVolume(), 0.5f, 0.07f);
    FramesUntil(hitTime + 2.45);
    EXPECT_TRUE(effect->InUse());
    // 2.45 s and 2.55 s bracket the expected return at 2.5 s, with about three frames to spare on
    // each side.
    FramesUntil(hitTime + 2.55);
    EXPECT_FALSE(effect->InUse());
    EXPECT_FALSE(effect->GetGameObject()->ActiveSelf());
    EXPECT_FALSE(sound->IsPlaying());
    EXPECT_FALSE(effect->hitParticles->IsAlive());

    // Out and in again (long after the cool-down): a second hit, from the first free effect.
    Move(RIGHT, FACE_A + ABOVE, 2.0f);
    EXPECT_TRUE(Drum(0)->canHitWithRight) << "leaving frees the hand";
    Move(RIGHT, FACE_A + INSIDE, 2.0f);
    EXPECT_EQ(notes.hits.size(), 2u);
    // The first effect is free again and is taken once more, so the pool is searched from its
    // start and doesn't grow.
    EXPECT_EQ(manager->HitEffectsPool()[0]->InUse(), true);
    EXPECT_EQ(manager->HitEffectsPool().size(), 24u);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0u);
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning), 0u);
}

TEST_F(DrumsTest, HandSpeedsMapThroughTheRangeAndTheCurveClampedAtBothEnds) {
    BuildKit();
    // The mapped speed is clamped to 0..1 first: 0.25 m/s gives 0 and so 0.2, 1.0 m/s gives 0.25
    // and so 0.2 + 0.7 × 0.25 = 0.375, and 4.0 m/s gives 1 and so 0.9.
    const struct {
        float speed;
        float strength;
    } cases[] = {{0.25f, 0.2f}, {0.5f, 0.2f}, {1.0f, 0.375f}, {2.5f, 0.9f}, {4.0f, 0.9f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.speed);
        const size_t before = notes.hits.size();
        Stroke(RIGHT, FACE_A, c.speed);
        // Checked before the strength is read: if this stroke made no hit, back() would be an
        // older hit, or the list would be empty.
        ASSERT_EQ(notes.hits.size(), before + 1) << "a slow stroke still hits, at the curve's start";
        EXPECT_NEAR(notes.hits.back().strength, c.strength, 1e-3);
    }
}

TEST_F(DrumsTest, RefusedEntriesMovingAwaySoonAfterAHitOrWithoutAProxy) {
    BuildKit();
    // Moving with the drum's forward (up through it from below) or away from it: no hit.
    Place(RIGHT, FACE_A + Vector3(0, -0.2f, 0));
    // From 20 cm below the face the hand starts clear of the volume, whose underside is at 10 cm,
    // so it really enters on its way up.
    Move(RIGHT, FACE_A + INSIDE, 2.0f);
    Frames(8);
    EXPECT_TRUE(notes.hits.empty());
    Move(RIGHT, FACE_A + Vector3(0, -0.2f, 0), 2.0f);
    // Sideways is not away: the dot product is 0, below 0.1.
    Place(RIGHT, FACE_A + INSIDE + Vector3(-0.2f, 0, 0));
    // The hand starts 20 cm to the side, outside the 10 cm half width, and at the depth of INSIDE,
    // so it enters through the side with no vertical movement.
    Move(RIGHT, FACE_A + INSIDE, 2.0f);
    EXPECT_EQ(notes.hits.size(), 1u);
    Move(RIGHT, FACE_A + INSIDE + Vector3(-0.2f, 0, 0), 2.0f);

    // A collider that is not a hand's.
    GameObject* stick = world.CreateGameObject("Stick");
    stick->AddComponent<PositionTracker>();
    // As large as a hand, with a PositionTracker and coming down at 1.6 m/s, within the speed
    // range. What it lacks is the HandSpeedProxy, which is therefore the reason for the refusal.
    stick->AddComponent<Engine::SphereCollider>()->radius = 0.02f;
    stick->GetTransform()->SetPosition(FACE_B + ABOVE);
    Frames(4);
    for (int i = 0; i < 8; ++i) {
        stick->GetTransform()->SetPosition(stick->GetTransform()->Position() + Vector3(0, -0.025f, 0));
        Frames(1);
    }
    EXPECT_EQ(notes.hits.size(), 1u);
    // Removed so that it can't take part in the steps that follow.
    world.Destroy(stick);

    // Out and back in within the 0.1 s cool-down: refused, and staying in does not hit either;
    // out and in again after it does.
    // Each jump is 4 cm (2.56 m/s) and held three frames, so a physics step sees it; the way back
    // in comes well within this drum's cool-down of 0.25 s.
    Frames(16);
    // Lengthened for this drum alone: two holds of three frames take about 0.09 s, too close to
    // the usual 0.1 s to be a firm test.
    Drum(0)->drumCooldown = 0.25f;
    // At 3 cm the lowest point of the hand is 1 cm above the face, so it has left the volume; 1 cm
    // below the face it overlaps again.
    const Vector3 out = FACE_A + Vector3(0, 0.03f, 0);  // the hand's sphere just above the face
    const Vector3 in = FACE_A + Vector3(0, -0.01f, 0);
    Place(LEFT, out);
    Jump(LEFT, in, 3);
    ASSERT_EQ(notes.hits.size(), 2u);
    Jump(LEFT, out, 3);
    EXPECT_TRUE(Drum(0)->canHitWithLeft) << "leaving frees the hand";
    Jump(LEFT, in, 3);
    EXPECT_EQ(notes.hits.size(), 2u) << "too soon after the last hit";
    // 20 frames are about 0.31 s, longer than the 0.25 s cool-down. A refused entry isn't tried
    // again when the drum is ready; the hand has to leave and come back.
    Frames(20);
    EXPECT_TRUE(Drum(0)->canHit);
    EXPECT_EQ(notes.hits.size(), 2u) << "staying in after the cool-down";
    Move(LEFT, FACE_A + ABOVE, 2.0f);
    Move(LEFT, FACE_A + INSIDE, 2.0f);
    EXPECT_EQ(notes.hits.size(), 3u);
}

TEST_F(DrumsTest, BothHandsWithinTheCoolDownGiveOneHitAndTheSecondHandHitsAfterLeavingAndComingBack) {
    BuildKit();
    Place(LEFT, FACE_A + ABOVE + Vector3(-0.05f, 0, 0));
    Place(RIGHT, FACE_A + ABOVE + Vector3(0.05f, 0.01f, 0));  // a centimetre behind the left
    // The hands are 10 cm apart, so both fit over the drum without touching. One frame covers 3.1
    // cm at 2 m/s, more than the right hand's 1 cm lag, so it enters far inside the cool-down.
    MoveBoth(LEFT, FACE_A + INSIDE + Vector3(-0.05f, 0, 0), RIGHT, FACE_A + INSIDE + Vector3(0.05f, 0, 0), 2.0f);
    Frames(16);
    ASSERT_EQ(notes.hits.size(), 1u);
    EXPECT_EQ(notes.hits[0].hand, "Left");
    // A refused entry leaves the hand's own flag up, but the hand is already inside, so it takes a
    // new entry to hit.
    EXPECT_TRUE(Drum(0)->canHitWithRight) << "refused by the cool-down, not blocked";
    EXPECT_TRUE(Drum(0)->canHit);

    Move(RIGHT, FACE_A + ABOVE + Vector3(0.05f, 0, 0), 2.0f);
    Move(RIGHT, FACE_A + INSIDE + Vector3(0.05f, 0, 0), 2.0f);
    ASSERT_EQ(notes.hits.size(), 2u);
    EXPECT_EQ(notes.hits[1].hand, "Right");
    // An effect is held for 2.5 s from its hit, and much less than that has passed, so the second
    // hit has to take the next one.
    EXPECT_EQ(manager->HitEffectsPool()[1]->InUse(), true) << "the first is still playing";
}

TEST_F(DrumsTest, WithEveryEffectPlayingAHitMakesAnotherAndThePoolNeverShrinks) {
    BuildKit();
    for (int i = 0; i < 24; ++i) {
        // Takes the whole pool by hand, in the order a hit needs: fetch, set up, play. Were one
        // effect handed out twice, a free one would be left and the stroke below would not enlarge
        // the pool.
        DrumHitEffect* effect = manager->GetHitEffect(FACE_B, {});
        effect->SetEffect(Drum(1)->GetTransform(), trackers[1]->drumClips[1].Get(), 0.5f, trackers[1]->GetDrumColors());
        effect->PlayEffect();
    }
    ASSERT_EQ(manager->HitEffectsPool().size(), 24u);
    Stroke(RIGHT, FACE_A);
    ASSERT_EQ(notes.hits.size(), 1u);
    ASSERT_EQ(manager->HitEffectsPool().size(), 25u);
    DrumHitEffect* made = manager->HitEffectsPool()[24].Get();
    EXPECT_TRUE(made->InUse());
    EXPECT_EQ(made->GetTransform()->Parent(), effects->GetTransform());
    EXPECT_EQ(made->GetTransform()->Position(), FACE_A);
    EXPECT_EQ(made->AudioPlayer()->GetClip(), trackers[0]->drumClips[1].Get());

    // Three seconds outlast the 2.5 s of an effect, so the added one is back as well; it stays in
    // the pool for later hits.
    Frames(3 * 64);
    EXPECT_EQ(manager->HitEffectsPool().size(), 25u);
    for (const auto& effect : manager->HitEffectsPool()) EXPECT_FALSE(effect->InUse());
}

TEST_F(DrumsTest, ANewHitRestartsTheVibrationWithItsStrengthAndTheLastValueStays) {
    BuildKit();
    manager->vibrationDuration = 2.0f;  // the first vibration would outlast the second
    Place(RIGHT, FACE_A + ABOVE);
    Move(RIGHT, FACE_A + INSIDE, 2.5f);  // strength 0.9: amplitude 1.8
    // Shortened after the first hit has begun its vibration, so the second hit gets 0.5 s. A first
    // vibration still running would show up as IsVibrating below.
    manager->vibrationDuration = 0.5f;
    ASSERT_EQ(notes.hits.size(), 1u);
    const Vector3 out = FACE_A + Vector3(0, 0.03f, 0);
    Move(RIGHT, out, 2.5f);
    Frames(4);                                   // past the cool-down
    MoveUntilHit(RIGHT, FACE_A + INSIDE, 0.3f);  // strength 0.2: amplitude 0.4, 0.3 s after the first
    ASSERT_EQ(notes.hits.size(), 2u);
    EXPECT_NEAR(notes.hits[1].strength, 0.2, 1e-6);
    // Read at the frame of the hit, where the curve is at 1: 0.2 × 2 × 1 = 0.4. The first
    // vibration, had it gone on, would stand near 1.8 × 0.925 = 1.67.
    EXPECT_FLOAT_EQ(Vibration(trackers[0]), 0.4f) << "from the curve's start again";
    EXPECT_TRUE(Drum(0)->IsVibrating());
    // 40 frames are about 0.63 s, more than the second vibration's 0.5 s but far less than the 2 s
    // given to the first.
    Frames(40);
    EXPECT_FALSE(Drum(0)->IsVibrating());
    EXPECT_FLOAT_EQ(Vibration(trackers[0]), 0.2f) << "the curve's end (0.5) times the new amplitude, kept";
    EXPECT_FLOAT_EQ(Vibration(trackers[1]), -1.0f) << "the other drum never vibrated";
}

// A pause stops game time: no physics steps, so no hits; the cool-down, the effect's sound and its
// return, and the vibration hold until the resume.
TEST_F(DrumsTest, APauseStopsHitsAndHoldsCoolDownsAndRoutinesUntilTheResume) {
    BuildKit();
    Place(RIGHT, FACE_A + ABOVE);
    Move(RIGHT, FACE_A + INSIDE, 2.0f);
    ASSERT_EQ(notes.hits.size(), 1u);
    DrumHitEffect* effect = manager->HitEffectsPool()[0].Get();
    // Taken just before the pause, to be compared after it; equal values show that the vibration
    // and the sound stood still.
    const float vibration = Vibration(trackers[0]);
    const float played = effect->AudioPlayer()->GetTime();

    world.GetClock().SetTimeScale(0.0f);
    // 256 frames would be 4 s of game time, enough to end the cool-down, the vibration and the
    // effect if they counted frames instead of game time.
    Frames(4 * 64);
    EXPECT_FALSE(Drum(0)->canHit) << "the cool-down holds";
    EXPECT_TRUE(effect->InUse());
    EXPECT_FLOAT_EQ(effect->AudioPlayer()->GetVolume(), 1.0f);
    EXPECT_FLOAT_EQ(effect->AudioPlayer()->GetTime(), played);
    EXPECT_FLOAT_EQ(Vibration(trackers[0]), vibration);
    // Strokes while paused are not felt.
    Stroke(LEFT, FACE_B);
    // Moving by frames still works in a pause, so the hand really leaves and comes back while no
    // physics step runs to see it.
    Move(RIGHT, FACE_A + ABOVE, 2.0f);
    Move(RIGHT, FACE_A + INSIDE, 2.0f);
    EXPECT_EQ(notes.hits.size(), 1u);

    world.GetClock().SetTimeScale(1.0f);
    // 8 frames are 0.125 s, just over the 0.1 s cool-down that resumes here.
    Frames(8);
    EXPECT_TRUE(Drum(0)->canHit);
    EXPECT_EQ(notes.hits.size(), 1u) << "the hand that came back in during the pause is seen as still inside";
    Stroke(LEFT, FACE_B);
    EXPECT_EQ(notes.hits.size(), 2u);
    EXPECT_TRUE(effect->InUse()) << "its 2.5 s count only game time";
}

TEST_F(DrumsTest, ADrumWithTooFewClipsOrColoursIsReportedAndStillHitsSilently) {
    // One clip, and one colour for an effect of two renderers; no containers.
    world.BeginDeferredAwake();
    GameObject* second = world.CreateGameObject("Drums2");
    DrumTracker* poor = AddDrum("Drum_Poor", FACE_B + Vector3(0, 0, 1), second->GetTransform());
    // Cut before EndDeferredAwake, since the lists are checked during the creation calls and the
    // errors are expected right after them.
    poor->drumClips.resize(1);
    poor->drumColors.resize(1);
    auto* other = second->AddComponent<DrumsManager>();
    other->drumTemplate = drumPrototype;
    other->hitEffectTemplate = effectPrototype;
    other->drumsParent = second->GetTransform();
    other->startingEffectAmount = 1;
    world.EndDeferredAwake();
    EXPECT_EQ(DrumsManager::Instance(), other);
    EXPECT_TRUE(
        log.Contains(Engine::LogLevel::Error, "DrumTracker on Drum_Poor: a drum needs at least two drum clips"));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error,
                             "DrumTracker on Drum_Poor: 1 drum colours for the 2 renderers of the hit effect"));
    ASSERT_EQ(other->Drums().size(), 1u);
    // BuildKit isn't used here, so no container is set, and the manager's own transform takes the
    // drums and the effects.
    EXPECT_EQ(other->Drums()[0]->GetTransform()->Parent(), second->GetTransform()) << "no container: the manager";
    poor->SetEnabled(true);
    // Drops the two setup errors, so that the count at the end covers the hit alone.
    log.Clear();
    Stroke(RIGHT, FACE_B + Vector3(0, 0, 1));
    ASSERT_EQ(notes.hits.size(), 1u);
    EXPECT_EQ(notes.hits[0].drum, "Drum_Poor");
    const DrumHitEffect* effect = other->HitEffectsPool()[0].Get();
    EXPECT_EQ(effect->GetTransform()->Parent(), second->GetTransform());
    EXPECT_TRUE(effect->InUse());
    // The missing second clip costs the sound only: the effect is still taken from the pool and
    // its first renderer is still coloured.
    EXPECT_FALSE(effect->AudioPlayer()->IsPlaying());
    EXPECT_EQ(effect->Renderers()[0]->GetEffectiveColor(DrumHitEffect::COLOR), poor->drumColors[0]);
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning) + log.Count(Engine::LogLevel::Error), 0u);
}

}  // namespace
