// The orchestra groups under a resting ray, the strings' activation and the strings track's mix.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/MaterialPropertyBlockDictionary.h"
#include "interactivity/OnParticleTriggerListener.h"
#include "interactivity/orchestra/Orchestra.h"
#include "interactivity/orchestra/TriggerableStrings.h"
#include "interactivity/orchestra/TriggerableStringsTrack.h"
#include "platform/base/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Journal.h"
#include "platform/scene/World.h"
#include "platform/sequencer/TimelinePlayer.h"
#include "platform/sound/SoundEmitter.h"
#include "platform/sound/SoundEngine.h"
#include "tests/support/TempFolder.h"

namespace {

using namespace Engine;
using Velmora::OrchestraGroupController;
using Velmora::OrchestraGroupsManager;
using Velmora::Raycaster;
using Velmora::TriggerableStrings;

// One frame is 0.125 s, a power of two, so sums of whole frames are exact in floating point and
// levels can be compared closely. The tests advance the world by whole frames and then read the
// result from component state, the captured log or the journal notes. Changes made between steps,
// such as moving a ray or reporting a touch, take effect in the next frame. Frame counts in the
// tests are therefore times: 8 frames are 1 s and 10 are the orchestra's 1.25 s fade. One strings
// test replaces this with 1/72 s.
constexpr double FRAME = 0.125;

// Keeps a copy of every journal note with its named values, so a test can ask afterwards what was
// announced and in which order.
struct Notes : IJournalSink {
    struct Note {
        std::string what;
        std::vector<std::pair<std::string, std::string>> values;
    };
    std::vector<Note> all;
    void OnNote(const JournalNote& n) override {
        Note note{std::string(n.what), {}};
        // Numbers are stored as text as well, so a test compares a layer index with a string such
        // as "0".
        for (const JournalValue& v : n.values)
            note.values.emplace_back(std::string(v.name), v.isText ? std::string(v.text) : fmt::format("{}", v.number));
        all.push_back(std::move(note));
    }
    // Collects the values under one key from the notes of one kind, in order of arrival. Notes
    // without the key add nothing, so an empty result can mean either that the note never came or
    // that it lacked the key.
    std::vector<std::string> Of(std::string_view what, std::string_view key) const {
        std::vector<std::string> out;
        for (const Note& n : all)
            if (n.what == what)
                for (const auto& [k, v] : n.values)
                    if (k == key) out.push_back(v);
        return out;
    }
};

// Base of the groups of tests here: a world with its log and journal captured. Members are built
// in the order they are declared and destroyed in reverse, which the scope below depends on.
struct Fixture : ::testing::Test {
    World world;
    CaptureSink log;
    Notes notes;
    // Declared after the sink it points to, so it is built after the sink and ends before the sink
    // is destroyed.
    JournalSinkScope recording{&notes};
    // Owns the clips for the whole test, since the tests hand out raw pointers to them and compare
    // against those pointers.
    std::vector<std::unique_ptr<AudioClip>> clips;

    Fixture() {
        // The dictionary is reached through static calls and so outlives any one world; it is
        // reset here and again in the destructor so that no test inherits entries from another.
        Velmora::MaterialPropertyBlockDictionary::Reset();
        world.GetClock().frameTime = FRAME;
    }
    // The body of a destructor runs before the members are destroyed, so this reset happens while
    // the world still exists.
    ~Fixture() override { Velmora::MaterialPropertyBlockDictionary::Reset(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Step();
    }
};

// Three groups side by side 5 m ahead, a ray from the origin, and a manager with `layers` layers
// of 8 s, fading in 1.25 s (ten frames).
struct OrchestraTest : Fixture {
    static constexpr float FADE = 1.25f;
    GameObject* orchestra = nullptr;
    OrchestraGroupsManager* manager = nullptr;
    std::vector<OrchestraGroupController*> groups;
    std::vector<Animator*> musicians;
    Raycaster* ray = nullptr;

    // Builds everything under an inactive root so that the components wake together, once the
    // groups, layers and colours have been filled in. The ray starts aimed at nothing, so no layer
    // has been taken when a test begins. Call it once per test, because the group and musician
    // lists are appended to and not cleared.
    void Build(int layers) {
        orchestra = world.CreateGameObject("Orchestra");
        orchestra->SetActive(false);
        for (int i = 0; i < 3; ++i) {
            GameObject* g = world.CreateGameObject(fmt::format("Group{}", i), nullptr, orchestra->GetTransform());
            // The groups stand at x = 0, 2 and 4. AimAt uses the same spacing, so the two must
            // change together.
            g->GetTransform()->SetPosition(Vector3(2.0f * static_cast<float>(i), 0.0f, 5.0f));
            g->AddComponent<BoxCollider>();
            g->AddComponent<AudioSource>()->playOnAwake = false;
            g->AddComponent<MeshRenderer>();
            GameObject* m = world.CreateGameObject("Musician", nullptr, g->GetTransform());
            m->AddComponent<Velmora::OrchestraMusician>();
            musicians.push_back(m->AddComponent<Animator>());
            groups.push_back(g->AddComponent<OrchestraGroupController>());
        }
        manager = orchestra->AddComponent<OrchestraGroupsManager>();
        for (int i = 0; i < layers; ++i) {
            clips.push_back(std::make_unique<AudioClip>(fmt::format("Layer{}", i), 8.0f));
            manager->orchestraAudios.emplace_back(clips.back().get());
        }
        for (auto* g : groups) manager->orchestraGroups.emplace_back(g);
        manager->fadeDuration = FADE;
        manager->turnedOffColor = Color(0.2f, 0.2f, 0.2f, 1.0f);
        manager->turnedOnColor = Color(1.0f, 0.8f, 0.2f, 1.0f);
        ray = world.CreateGameObject("Ray")->AddComponent<Raycaster>();
        AimAtNothing();
        orchestra->SetActive(true);
        manager->SetInteracting(true);
        // 12 frames are 1.5 s, longer than the 1.25 s fade; the music's shared position has also
        // moved on by then.
        Frames(12);  // past the groups' first fade from black
    }
    // Moves the ray sideways without turning it, so it faces the chosen group head-on. The change
    // is noticed at the next frame.
    void AimAt(int group) { ray->GetTransform()->SetPosition(Vector3(2.0f * static_cast<float>(group), 0.0f, 0.0f)); }
    // x = -10 is well to the side of every group, so the ray meets no collider.
    void AimAtNothing() { ray->GetTransform()->SetPosition(Vector3(-10.0f, 0.0f, 0.0f)); }
    float Volume(int g) const { return groups[static_cast<size_t>(g)]->SoundSource()->GetVolume(); }
    const AudioClip* Clip(int g) const { return groups[static_cast<size_t>(g)]->SoundSource()->GetClip(); }
};

// The layer is taken when a fade begins, but the GroupOn note comes when it completes. That is why
// the abandoned group holds a clip for a while and yet never appears in the journal.
TEST_F(OrchestraTest, GroupsTakeTheLayersInOrderAtTheSharedPositionAndAnAbandonedOneHandsItsLayerBack) {
    Build(3);
    AimAt(0);
    Frames(1);
    ASSERT_TRUE(groups[0]->turningOn);
    EXPECT_EQ(Clip(0), clips[0].get());
    // A group joins the music at the shared position and does not start its clip from 0, so the
    // layers stay in step.
    EXPECT_NEAR(groups[0]->SoundSource()->GetTime(), manager->GetCurrentAudioTime(), 1e-4);
    EXPECT_TRUE(groups[0]->SoundSource()->IsPlaying());
    EXPECT_GT(manager->GetCurrentAudioTime(), 1.0f);  // the music had been playing

    // Straight onto the next group mid-fade: the first one gives its layer back before the
    // second takes one, so the second gets the first layer.
    Frames(3);
    AimAt(1);
    Frames(1);
    EXPECT_FALSE(groups[0]->turningOn);
    EXPECT_TRUE(groups[1]->turningOn);
    EXPECT_EQ(Clip(1), clips[0].get());
    // The index is that of the last layer taken: group 0's return brought it down to -1 and group
    // 1 raised it to 0 again, within one frame.
    EXPECT_EQ(manager->audioIndex, 0);

    // One frame has already started group 1's fade, so ten more would complete it; 12 leave a
    // margin.
    Frames(12);
    EXPECT_TRUE(groups[1]->turnedOn);
    EXPECT_FALSE(groups[0]->turnedOn);
    EXPECT_FLOAT_EQ(Volume(1), 1.0f);
    // The collider is switched off once the group is on, so the ray no longer finds it.
    EXPECT_FALSE(groups[1]->GetComponent<BoxCollider>()->IsEnabled());

    // A group that is on ignores the ray; the next one turned on takes the second layer.
    AimAt(2);
    Frames(12);
    EXPECT_TRUE(groups[2]->turnedOn);
    EXPECT_EQ(Clip(2), clips[1].get());
    // Group0 is absent because its fade was cut short, and Group1 reports layer 0, the one handed
    // back.
    EXPECT_EQ(notes.Of("GroupOn", "group"), (std::vector<std::string>{"Group1", "Group2"}));
    EXPECT_EQ(notes.Of("GroupOn", "layer"), (std::vector<std::string>{"0", "1"}));
    EXPECT_EQ(log.Count(LogLevel::Error), 0u) << fmt::format("{}", fmt::join(log.Messages(), "\n"));
}

// The fade back runs at the same rate as the fade up, 0.1 of volume a frame, so its length depends
// on how far the group had come: 0.4 × 1.25 s = 0.5 s, or four frames.
TEST_F(OrchestraTest, AGroupLeftAtFortyPercentFadesBackFromThereInFortyPercentOfTheFadeTime) {
    Build(3);
    AimAt(0);
    Frames(1);  // the fade starts at 0
    Frames(4);  // 0.5 s of 1.25: 40 %
    EXPECT_NEAR(Volume(0), 0.4f, 1e-4);
    AimAtNothing();
    // This frame notices that the ray has gone and starts the reversal from the present volume;
    // the falling begins with the next one.
    Frames(1);
    EXPECT_NEAR(Volume(0), 0.4f, 1e-4);  // no jump
    std::vector<float> volumes;
    // The volumes run 0.3, 0.2, 0.1, 0, and a fifth frame follows before the fade is checked to
    // have ended.
    for (int i = 0; i < 5; ++i) {
        Frames(1);
        volumes.push_back(Volume(0));
    }
    EXPECT_NEAR(volumes[0], 0.3f, 1e-4);
    EXPECT_NEAR(volumes[3], 0.0f, 1e-4);  // 0.5 s after the reversal
    EXPECT_FALSE(groups[0]->IsFading());
    // -1 means that no layer is taken: the group gave back the one it held.
    EXPECT_EQ(manager->audioIndex, -1);
    EXPECT_TRUE(notes.Of("GroupOn", "group").empty());
}

// With one layer, group 0 uses index 0 and group 1 asks for index 1, past the end of the list. The
// failure is logged, and the group's source is left without a clip and silent.
TEST_F(OrchestraTest, MoreGroupsThanLayersIsAnErrorAndTheGroupGetsNoClip) {
    Build(1);
    AimAt(0);
    Frames(12);
    AimAt(1);
    Frames(1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Tried to get an audio with invalid index 1"));
    EXPECT_EQ(Clip(1), nullptr);
    EXPECT_FALSE(groups[1]->SoundSource()->IsPlaying());
}

// A group reacts to the ray arriving, not to its resting there. A ray already on the group when
// the lock opens therefore starts nothing until it leaves and comes back.
TEST_F(OrchestraTest, GroupsAreLockedUntilTheSceneLetsTheViewerConductAndDarkenWhenItEnds) {
    Build(3);
    manager->SetInteracting(false);
    Frames(1);
    AimAt(0);
    Frames(2);
    EXPECT_FALSE(groups[0]->turningOn);
    manager->SetInteracting(true);
    Frames(2);
    EXPECT_FALSE(groups[0]->turningOn);  // the ray came while it was locked: it has to come again
    // A frame must pass with the ray away, otherwise the world never sees it leave and the next
    // aim is no new arrival.
    AimAtNothing();
    Frames(1);
    AimAt(0);
    Frames(12);
    ASSERT_TRUE(groups[0]->turnedOn);
    manager->SetInteracting(false);
    Frames(1);
    // One frame after the lock the colour is still close to the lit red of 1.0, which shows that
    // the group darkens gradually.
    const Color lit = groups[0]->CurrentColor();
    EXPECT_GT(lit.r, 0.5f);
    // 26 frames are 3.25 s.
    Frames(26);  // 3 s and a bit
    const Color dark = groups[0]->CurrentColor();
    EXPECT_NEAR(dark.r, 0.0f, 1e-4);
    // Group 1 was never turned on, yet it too goes from its dim colour to black.
    EXPECT_NEAR(groups[1]->CurrentColor().g, 0.0f, 1e-4);
    EXPECT_FALSE(groups[1]->canInteract);
}

// Drives real events through a sound engine beside the clips. Layer events are matched to layers
// by position, and each group carries its own volume parameter on its own emitter.
TEST_F(OrchestraTest, EachLayerPlaysInTheSoundEngineOnItsGroupAndFollowsTheFade) {
    Testing::TempFolder folder("velmora-orchestra");
    folder.Write("Orchestra.pck",
                 R"({"banks": [{"name": "Init", "parameters": [{"name": "Layer_Volume", "min": 0, "max": 1}]},
        {"name": "Orchestra", "events": [{"name": "Layer1", "loop": true, "parameters": ["Layer_Volume"]},
                                         {"name": "Layer2", "loop": true, "parameters": ["Layer_Volume"]}]}]})");
    Sound::SoundEngine engine{folder.Path()};
    // The scope makes this engine the current one and must be open before the orchestra is built
    // and starts posting events.
    Sound::SoundEngineScope scope{engine};
    // The package has to be loaded before its banks can be found. These are assertions because
    // nothing after them would mean anything without the banks.
    ASSERT_EQ(engine.LoadFilePackage("Orchestra.pck"), Sound::SoundResult::Success);
    ASSERT_EQ(engine.LoadInitBank(), Sound::SoundResult::Success);
    ASSERT_EQ(engine.LoadBank("Orchestra"), Sound::SoundResult::Success);
    Build(3);
    // Set after Build, which is early enough because no group has taken a layer yet. The third
    // name is missing from the bank on purpose.
    manager->orchestraEvents = {"Layer1", "Layer2", "No_Such_Layer"};
    manager->volumeParameter = "Layer_Volume";
    // Names the events now sounding on one group's emitter, so a layer left running on another
    // group does not show up here.
    auto playing = [&](int g) {
        std::vector<std::string> names;
        for (const auto& i :
             engine.PlayingInstances(Sound::EmitterOf(groups[static_cast<size_t>(g)]->GetGameObject())->ObjectId()))
            names.emplace_back(i.eventName);
        return names;
    };
    // Reads the parameter for the group's own sound object, since the two groups hold different
    // values at the same time.
    auto volume = [&](int g) {
        return engine.GetRTPCValue("Layer_Volume",
                                   Sound::EmitterOf(groups[static_cast<size_t>(g)]->GetGameObject())->ObjectId());
    };

    AimAt(0);
    // The first frame starts the fade at 0 and the other five add 0.625 s, half of 1.25 s.
    Frames(6);  // half-way
    EXPECT_EQ(playing(0), std::vector<std::string>{"Layer1"});
    EXPECT_NEAR(volume(0), 0.5f, 1e-4);
    AimAt(1);  // group 0 hands the first layer back; group 1 takes it
    Frames(12);
    // The reversal from 0.5 needs five frames, so group 0 is silent well within the 12.
    EXPECT_NEAR(volume(0), 0.0f, 1e-4);
    EXPECT_FLOAT_EQ(volume(1), 1.0f);
    AimAt(0);  // group 0 again: the second layer now, and its silent first one goes
    Frames(12);
    // Exactly one name is expected: taking the second layer must end the silent Layer1 instance,
    // or the two would run together on this emitter.
    EXPECT_EQ(playing(0), std::vector<std::string>{"Layer2"});
    EXPECT_FLOAT_EQ(volume(0), 1.0f);
    EXPECT_EQ(playing(1), std::vector<std::string>{"Layer1"});

    // A layer event the banks lack is logged with its code; the group still turns on.
    AimAt(2);
    Frames(12);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "No_Such_Layer"));
    EXPECT_TRUE(groups[2]->turnedOn);
}

// A receiver that writes down what the rays tell it.
class Recorder final : public Velmora::SingleRaycastTarget {
public:
    // Must point to the test's list before a ray first reaches the target, since both handlers
    // write through it unchecked.
    std::vector<std::string>* out = nullptr;

protected:
    void TriggerEnter() override { out->push_back("enter " + GetGameObject()->GetName()); }
    void TriggerExit() override { out->push_back("exit " + GetGameObject()->GetName()); }
};

struct RaycastTest : Fixture {};

// Follows two rays over two receivers and a bare wall. All the calls go into one list, so the
// order between targets is checked as well as the calls themselves.
TEST_F(RaycastTest, RaysExitBeforeTheyEnterAndATargetAnswersToOneRayAtATime) {
    std::vector<std::string> calls;
    auto target = [&](const char* name, float x) {
        GameObject* g = world.CreateGameObject(name);
        g->GetTransform()->SetPosition(Vector3(x, 0.0f, 5.0f));
        g->AddComponent<BoxCollider>();
        g->AddComponent<Recorder>()->out = &calls;
    };
    target("A", 0.0f);
    target("B", 2.0f);
    GameObject* wall = world.CreateGameObject("Wall");
    wall->GetTransform()->SetPosition(Vector3(4.0f, 0.0f, 5.0f));
    wall->AddComponent<BoxCollider>();
    // The first ray stays at the origin, where it faces A from the start.
    auto* first = world.CreateGameObject("First")->AddComponent<Raycaster>();
    auto* second = world.CreateGameObject("Second")->AddComponent<Raycaster>();
    second->GetTransform()->SetPosition(Vector3(-10.0f, 0.0f, 0.0f));
    Frames(1);
    EXPECT_EQ(calls, std::vector<std::string>{"enter A"});

    // A already answers to the first ray, so the arrival of the second adds no call. Nor does A
    // enter again for the second ray once the first has left.
    second->GetTransform()->SetPosition(Vector3(0.0f, 0.0f, 0.0f));  // onto the target the first is on
    Frames(1);
    first->GetTransform()->SetPosition(Vector3(2.0f, 0.0f, 0.0f));  // straight onto B
    Frames(1);
    first->GetTransform()->SetPosition(Vector3(4.0f, 0.0f, 0.0f));  // onto a wall without a receiver
    Frames(1);
    // There is no "exit B" yet: a collider without a receiver does not end the hold on the last
    // receiver.
    EXPECT_EQ(calls, (std::vector<std::string>{"enter A", "exit A", "enter B"}));
    first->GetTransform()->SetPosition(Vector3(0.0f, 50.0f, 0.0f));  // at nothing
    Frames(1);
    first->hasRange = true;
    first->range = 3.0f;  // B stands 5 m away: out of reach
    first->GetTransform()->SetPosition(Vector3(2.0f, 0.0f, 0.0f));
    Frames(1);
    // B has now been left, and the later aim at it adds no second "enter B" because the range
    // stops short of it.
    EXPECT_EQ(calls, (std::vector<std::string>{"enter A", "exit A", "enter B", "exit B"}));
    EXPECT_EQ(first->CurrentReceiver(), nullptr);
}

// ---- strings

struct StringsTest : Fixture {
    TriggerableStrings* strings = nullptr;
    MeshRenderer* renderer = nullptr;
    SphereCollider* palm = nullptr;
    std::vector<Vector3> activations;

    // Sets up a string whose level is easy to work out. With a linear curve over 1 s a touched
    // frame adds 0.125, and with a deactivation speed of 2 an untouched one takes away 0.25. It
    // stays inactive until its host is set, because a string that wakes without one removes
    // itself.
    void Build(float threshold) {
        GameObject* s = world.CreateGameObject("String1");
        s->SetActive(false);
        auto* host = s->AddComponent<ParticleSystem>();
        renderer = world.CreateGameObject("Glow", nullptr, s->GetTransform())->AddComponent<MeshRenderer>();
        strings = s->AddComponent<TriggerableStrings>();
        strings->onParticleListenerHost = host;
        strings->activationCurve = AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
        strings->deactivationSpeed = 2.0f;
        strings->interactionPercentage = 1.0f;
        s->SetActive(true);
        strings->AddActivationListener(threshold, [this](Vector3 p) { activations.push_back(p); });
    }
    // A string (asleep, so the test sets it up before it wakes) whose host holds a burst of still
    // particles around a trigger sphere, the palm, that reports the particles inside it.
    GameObject* BuildAmongParticles(const char* name) {
        GameObject* s = world.CreateGameObject(name);
        s->SetActive(false);
        auto* host = s->AddComponent<ParticleSystem>();
        // No speed, a long life and no shape keep the particles where they are emitted, at the
        // string's own position, where the palm also starts. The touch then changes only when the
        // palm is moved.
        host->main.startSpeed = 0.0f;
        host->main.startLifetime = 100.0f;
        host->shape.enabled = false;
        // No steady emission: the single burst added below supplies all the particles.
        host->emission.rateOverTime = 0.0f;
        host->emission.bursts.push_back({});
        palm = world.CreateGameObject("Palm")->AddComponent<SphereCollider>();
        palm->isTrigger = true;
        host->trigger.enabled = true;
        host->trigger.colliders.emplace_back(palm);
        // Particles inside the palm are reported by callback; this is the route by which the
        // string learns of a touch.
        host->trigger.inside = ParticleSystemOverlapAction::Callback;
        strings = s->AddComponent<TriggerableStrings>();
        strings->onParticleListenerHost = host;
        return s;
    }
    // Frames in which the string is touched (a particle report before each).
    void Touched(int n) {
        std::vector<Engine::Particle> inside, outside, enter, exit;
        for (int i = 0; i < n; ++i) {
            // All four lists are empty, since the string takes the report itself as the touch. It
            // must come before the step, so that the frame about to run sees it.
            strings->ReceiveOnParticleTrigger(inside, outside, enter, exit);
            world.Step();
        }
    }
};

// Follows the level against a threshold of 0.5: 0.5 after four touched frames, 1 after twelve
// more, 0.25 after three released ones, and 0.5 again after two touched ones.
TEST_F(StringsTest, TouchRaisesTheLevelToOneReleaseLowersItAndEachUpwardCrossingIsAnnouncedOnce) {
    Build(0.5f);
    Touched(4);
    EXPECT_FLOAT_EQ(strings->StringPercentage(), 0.0f);  // not played: it does not react
    strings->Play();
    Touched(4);
    EXPECT_FLOAT_EQ(strings->StringPercentage(), 0.5f);
    // Arriving exactly at the threshold counts as a crossing.
    EXPECT_EQ(activations.size(), 1u);
    Touched(12);
    // Twelve more frames would add 1.5, but the level stops at 1, and staying above the threshold
    // is not announced again.
    EXPECT_FLOAT_EQ(strings->StringPercentage(), 1.0f);
    EXPECT_EQ(activations.size(), 1u);
    EXPECT_NEAR(renderer->GetEffectiveColor("_Color")->r, 1.0f, 1e-5);
    Frames(2);
    EXPECT_FLOAT_EQ(strings->StringPercentage(), 0.5f);  // twice as fast down
    Frames(1);
    // At 0.25 the string has fallen below the threshold and is ready to announce the next
    // crossing.
    EXPECT_FALSE(strings->active);
    // Two frames bring 0.25 back up to 0.5, which is the second crossing.
    Touched(2);
    EXPECT_EQ(activations.size(), 2u);
    strings->Pause();
    Touched(4);
    EXPECT_FLOAT_EQ(strings->StringPercentage(), 0.5f);  // frozen
    strings->Resume();
    strings->Stop();
    Touched(1);
    EXPECT_LT(strings->StringPercentage(), 0.5f);  // stopped: it decays though touched
}

// The host is never set, so the component is gone after one frame while its object stays.
TEST_F(StringsTest, AStringWithoutItsParticlesRemovesItself) {
    GameObject* s = world.CreateGameObject("Loose");
    s->AddComponent<TriggerableStrings>();
    Frames(1);
    EXPECT_EQ(s->GetComponent<TriggerableStrings>(), nullptr);
}

// Here the touch comes from the particle system's own trigger pass and not from a direct call. The
// passes repeat while the palm stays, yet the journal gets one Touched note for the whole stay.
TEST_F(StringsTest, AHandColliderAmongTheParticlesTouchesTheStringOnce) {
    GameObject* s = BuildAmongParticles("String2");
    s->SetActive(true);
    strings->Play();
    Frames(8);
    EXPECT_GT(strings->StringPercentage(), 0.5f);
    EXPECT_EQ(notes.Of("Touched", "string"), std::vector<std::string>{"String2"});
    // Lifts the palm 10 m clear of the particles, after which the level falls all the way to 0.
    palm->GetTransform()->SetPosition(Vector3(0.0f, 10.0f, 0.0f));
    Frames(8);
    EXPECT_FLOAT_EQ(strings->StringPercentage(), 0.0f);
}

// The particles' trigger pass runs once per fixed step (50 a second) and frames come 72 a second:
// a hand held among the particles keeps the string touched through the frames without a pass, so
// its level rises steadily and crosses the threshold once, whatever the phase of the two clocks.
TEST_F(StringsTest, AHandHeldAmongTheParticlesRaisesTheLevelSteadilyBetweenTriggerPasses) {
    // About 22 frames in every second have no trigger pass of their own, so a string that listened
    // to each frame alone would flicker.
    world.GetClock().frameTime = 1.0 / 72.0;
    GameObject* s = BuildAmongParticles("String3");
    strings->activationCurve = AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    s->SetActive(true);
    strings->AddActivationListener(0.5f, [this](Vector3 p) { activations.push_back(p); });
    ASSERT_NE(s->GetComponent<Velmora::OnParticleTriggerListener>(), nullptr) << "the string hears its host's fan-out";
    strings->Play();
    float last = strings->StringPercentage();
    // 100 frames are about 1.39 s, enough for the 1 s rise to finish.
    for (int frame = 0; frame < 100; ++frame) {
        Frames(1);
        const float now = strings->StringPercentage();
        // The first three frames are left out while the burst and the first trigger passes get
        // going; once the level has reached 1 it can rise no further.
        if (frame > 2 && last < 1.0f) {
            EXPECT_GT(now, last) << "frame " << frame;
        }
        last = now;
    }
    EXPECT_FLOAT_EQ(last, 1.0f);
    // A drop between passes could take the level back across 0.5 and announce it twice.
    EXPECT_EQ(activations.size(), 1u);
}

// First checks the track's mix on one string, then how the manager chooses between two strings
// sound by sound.
TEST_F(StringsTest, OverlappingClipsMixTheirInfluencesByWeightAndTheManagerTakesTheLoudestString) {
    Build(0.5f);
    auto timeline = std::make_shared<TimelineAsset>("Strings");
    timeline->SetFixedDuration(20.0);
    auto* player = world.CreateGameObject("Director")->AddComponent<TimelinePlayer>();
    player->playOnAwake = false;
    auto* track = timeline->CreateTrack<Velmora::TriggerableStringsTrack>("Influence");
    // The track writes its mixed influences to the string bound here.
    player->SetGenericBinding(track, strings);
    // Adds a 10 s clip, so both clips are running when the playhead stands at 2 s.
    auto clip = [&](double start, double easeIn, std::vector<float> influence) {
        auto asset = std::make_shared<Velmora::TriggerableStringsAsset>();
        asset->template_.InfluenceOverStrings = std::move(influence);
        ClipInfo* c = track->CreateClip(asset, start, 10.0);
        c->easeInDuration = easeIn;
    };
    clip(0.0, 4.0, {0.4f});        // weight 0.5 at 2 s
    clip(1.0, 0.0, {0.2f, 0.7f});  // weight 1
    player->SetTimeline(timeline);
    player->Play();
    strings->Play();
    Touched(16);  // the string at level 1, the playhead at 2 s
    ASSERT_NE(strings->InfluenceOverStrings, nullptr);
    // The mix is as long as the longest list among the clips; the shorter list adds nothing to the
    // second entry.
    ASSERT_EQ(strings->InfluenceOverStrings->size(), 2u);
    // 0.5 × 0.4 + 1 × 0.2 = 0.4. The weights add up to 1.5 and the sum is not divided by them.
    EXPECT_NEAR((*strings->InfluenceOverStrings)[0], 0.4f, 1e-5);
    EXPECT_NEAR((*strings->InfluenceOverStrings)[1], 0.7f, 1e-5);
    EXPECT_NEAR(strings->GetAudioVolume(1), 0.7f, 1e-5);
    // An index past the end of the influences gives silence and not an error.
    EXPECT_FLOAT_EQ(strings->GetAudioVolume(2), 0.0f);

    // A second string, touched less: each sound follows the louder of the two.
    GameObject* quiet = world.CreateGameObject("Quiet");
    quiet->SetActive(false);
    auto* other = quiet->AddComponent<TriggerableStrings>();
    other->onParticleListenerHost = quiet->AddComponent<ParticleSystem>();
    quiet->SetActive(true);
    // At a level of 0.5 these influences give volumes of 0.05, 0.05 and 2.5, so this string is the
    // quieter one for the first sound and the louder one for the third.
    other->InfluenceOverStrings = std::make_shared<std::vector<float>>(std::vector<float>{0.1f, 0.1f, 5.0f});
    other->audioVolume = 0.5f;
    other->SetEnabled(false);  // keeps its level
    auto* manager = world.CreateGameObject("Sounds")->AddComponent<Velmora::TriggerableStringsManager>();
    manager->triggerableStrings.emplace_back(other);
    manager->triggerableStrings.emplace_back(strings);
    for (int i = 0; i < 3; ++i) {
        auto* source = world.CreateGameObject(fmt::format("Sound{}", i))->AddComponent<AudioSource>();
        source->playOnAwake = false;
        manager->audioSources.emplace_back(source);
    }
    player->Pause();  // the influences hold still
    Touched(2);
    // The played string gives about 0.4 here against 0.05 from the quiet one, so the louder wins
    // although it stands second in the list.
    EXPECT_NEAR(manager->audioSources[0]->GetVolume(), strings->GetAudioVolume(0), 1e-5);
    EXPECT_GT(strings->GetAudioVolume(0), 0.3f);
    EXPECT_FLOAT_EQ(manager->audioSources[2]->GetVolume(), 1.0f);  // 2.5 from the quiet string, kept to 1
}

}  // namespace
