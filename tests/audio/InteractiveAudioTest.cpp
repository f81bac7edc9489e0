// The interactive sound of the strings scene, the hand emitters, the audio language and the small
// registries and test components of the sound side, over a sound engine with a bank of its own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/AudioLanguageApplier.h"
#include "audio/AudioLanguageSetter.h"
#include "audio/AudioReferenceManager.h"
#include "audio/InteractiveAudioManager.h"
#include "audio/SFX_HandPosition.h"
#include "audio/TestSoundPackage.h"
#include "core/ApplicationEvents.h"
#include "core/ApplicationManager.h"
#include "interactivity/OnParticleTriggerProxy.h"
#include "platform/assets/ApplicationPaths.h"
#include "platform/base/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/sequencer/NestedPlayerClip.h"
#include "platform/sound/SoundEngine.h"
#include "tests/interactivity/MomentRig.h"
#include "tests/platform/sound/SoundTestFolder.h"
#include "ui/CustomGUIButton.h"
#include "ui/ISelectableButton.h"

using namespace Velmora;
using Engine::Vector3;
using Engine::Sound::SoundResult;

namespace {

// Drives the sound components through simulated frames and judges them by what reaches the sound
// engine and the log: posted events, parameter values, loaded banks, error messages and notes. The
// rig mounts this package but loads only the Init bank, so each test decides when, or whether, the
// orchestra bank arrives. A test builds objects, wires their fields, then steps the world or calls
// Start by hand before it acts. The two orchestra banks share their event names; the conductor's
// line lasts 3.5 s in one and 3.9 s in the Spanish one, so a duration tells which was loaded.
constexpr const char* PACKAGE = R"({"banks": [
  {"name": "Init"},
  {"name": "SC_160_Orchestra",
   "events": [{"name": "SC_160_Line_Touch", "duration": 1, "parameters": ["HandVelocity", "Planes_Head_Distance"]},
              {"name": "Sc_160_explo", "duration": 1},
              {"name": "SC_160_VO_Conductor", "duration": 3.5}],
   "parameters": [{"name": "Planes_Head_Distance", "min": 0, "max": 100},
                  {"name": "HandVelocity", "min": 0, "max": 4}]},
  {"name": "SC_160_Orchestra", "language": "Spanish",
   "events": [{"name": "SC_160_Line_Touch", "duration": 1}, {"name": "Sc_160_explo", "duration": 1},
              {"name": "SC_160_VO_Conductor", "duration": 3.9}],
   "parameters": [{"name": "Planes_Head_Distance", "min": 0, "max": 100},
                  {"name": "HandVelocity", "min": 0, "max": 4}]}
]})";

// A string the test activates by hand; it records what it was subscribed with.
class StandInString final : public Engine::Component, public IActivatableString {
public:
    // Shared by all the strings of one test, so the names land in one list in the order the
    // subscriptions are made. Null is allowed and records nothing.
    std::vector<std::string>* subscriptionOrder = nullptr;
    // Starts below any real percentage, so a string that was never subscribed to cannot pass the
    // threshold check.
    float threshold = -1.0f;
    float level = 0.0f;
    std::vector<std::function<void(const Vector3&)>> listeners;

    // Keeps every listener instead of replacing the last, so a double subscription would show up
    // both as a repeated name in the order and as a second event for each activation.
    void SubscribeToActivation(float activationPercentage, std::function<void(const Vector3&)> onActivation) override {
        threshold = activationPercentage;
        listeners.push_back(std::move(onActivation));
        if (subscriptionOrder) subscriptionOrder->push_back(GetGameObject()->GetName());
    }
    float StringPercentage() const override { return level; }
    // Calls the listeners directly, without comparing level with threshold: the test alone decides
    // when a string sounds and at which point.
    void Activate(const Vector3& at) {
        for (auto& l : listeners) l(at);
    }
};

// Records every state it is given, so a test can check that a setter reported exactly once as well
// as what it reported.
class StandInButton final : public Engine::Component, public ISelectableButton {
public:
    std::vector<bool> states;
    void ChangeState(bool selected) override { states.push_back(selected); }
};

// The order of the members matters: the folder must exist before the engine takes its root, and
// the engine before the scope makes it current. Destruction runs the other way, so the scope ends
// while its engine is still alive.
struct SoundRig : MomentTesting::MomentRig {
    SoundTests::SoundTestFolder folder;
    Engine::Sound::SoundEngine engine{folder.Root()};
    Engine::Sound::SoundEngineScope scope{engine};
    Engine::CaptureSink logs;
    Engine::Scene* scene = world.CreateScene("Story_160_Orchestra");

    // Uses EXPECT because gtest's ASSERT macros return from the enclosing function and cannot be
    // used in a constructor.
    SoundRig() {
        folder.Write("Ep.pck", PACKAGE);
        EXPECT_EQ(engine.LoadFilePackage("Ep.pck"), SoundResult::Success);
        EXPECT_EQ(engine.LoadInitBank(), SoundResult::Success);
    }
    // A failed ASSERT leaves only this helper, and the calling test runs on without the bank.
    void LoadBank() { ASSERT_EQ(engine.LoadBank("SC_160_Orchestra"), SoundResult::Success); }
    Engine::GameObject* Object(const char* name, const Vector3& at = {}) {
        Engine::GameObject* o = world.CreateGameObject(name, scene);
        o->GetTransform()->SetPosition(at);
        return o;
    }
    // Counts posts that match both the event's name and the object's id, so the same event on the
    // other hand does not count. Calls the engine refused are not among them.
    size_t Posted(const char* event, const Engine::GameObject* on) const {
        size_t n = 0;
        for (const auto& p : engine.PostedEvents())
            n += p.eventName == event && p.object == Engine::Sound::ToGameObjectId(on->GetInstanceID());
        return n;
    }
};

// SoundRig is a base, so the world and the scene are ready when the hands below are created. The
// hands differ only in the sign of x, which makes the plane x = 0 the border between them: a point
// at x = -0.01 belongs to the left, whatever its y and z.
struct InteractiveAudioTest : ::testing::Test, SoundRig {
    Engine::GameObject* left = Object("LeftHandSound", {-0.5f, 1.0f, 0.5f});
    Engine::GameObject* right = Object("RightHandSound", {0.5f, 1.0f, 0.5f});
    std::vector<std::string> order;
    InteractiveAudioManager* manager = nullptr;

    StandInString* String(const char* name) {
        auto* s = Object(name)->AddComponent<StandInString>();
        s->subscriptionOrder = &order;
        return s;
    }
    // Sets the threshold and the hands only. A test must add strings, explosions or the sections
    // manager before its next step, because the manager hooks up to them while the world steps.
    InteractiveAudioManager* Manager() {
        auto* m = Object("InteractiveAudio")->AddComponent<InteractiveAudioManager>();
        m->stringActivationThreshold = 0.6f;
        m->leftHand = left;
        m->rightHand = right;
        return m;
    }
};

}  // namespace

TEST_F(InteractiveAudioTest, AnActivatedStringSoundsOnTheNearerHandATieGoesToTheRight) {
    LoadBank();
    // Created in a different order from the one expected below, so the recorded order must come
    // from the manager and not from the order of creation.
    StandInString* topRight = String("TopRight");
    StandInString* topLeft = String("TopLeft");
    StandInString* bottomRight = String("BottomRight");
    StandInString* bottomLeft = String("BottomLeft");
    manager = Manager();
    manager->topRightString = topRight;
    manager->topLeftString = topLeft;
    manager->bottomRightString = bottomRight;
    manager->bottomLeftString = bottomLeft;
    // The second step would expose a repeated subscription, as the list would then hold more than
    // four names.
    Steps(2);
    EXPECT_EQ(order, (std::vector<std::string>{"TopLeft", "BottomLeft", "TopRight", "BottomRight"}))
        << "subscribed once, in this order";
    for (StandInString* s : {topRight, topLeft, bottomRight, bottomLeft}) EXPECT_FLOAT_EQ(s->threshold, 0.6f);
    bottomLeft->level = 0.25f;
    EXPECT_FLOAT_EQ(manager->BottomLeftStringActivationPercentage(), 0.25f);

    struct Case {
        Vector3 at;
        Engine::GameObject* expected;
        const char* what;
    } cases[] = {
        {{-0.4f, 1.0f, 0.5f}, left, "near the left hand"},
        {{0.3f, 2.0f, 0.0f}, right, "nearer the right hand"},
        {{0.0f, 1.0f, 0.5f}, right, "halfway: the right hand"},
        {{-0.01f, 1.0f, 0.5f}, left, "just on the left side"},
    };
    for (const Case& c : cases) {
        // Counts first because the right hand is expected twice: its second case must go from 1 to
        // 2, not from 0 to 1.
        const size_t before = Posted(InteractiveAudioManager::STRING_TOUCH_EVENT, c.expected);
        topLeft->Activate(c.at);
        EXPECT_EQ(Posted(InteractiveAudioManager::STRING_TOUCH_EVENT, c.expected), before + 1) << c.what;
    }
    // Four activations and four events in total: with one found on the expected hand each time,
    // none can have gone to the other hand.
    EXPECT_EQ(engine.PostedEvents().size(), 4u);
    EXPECT_EQ(notes.Count("EventPosted"), 4u);
    EXPECT_EQ(notes.Count("InteractiveSoundReady"), 1u);
    EXPECT_TRUE(logs.Messages(Engine::LogLevel::Error).empty());
}

// The particles are held still inside the trigger box, so the number of reports depends only on
// how many trigger passes run.
TEST_F(InteractiveAudioTest, EveryParticleAnExplosionReportsPostsOneEventOnTheNearerHand) {
    LoadBank();
    Engine::GameObject* volume = Object("Volume", {-0.5f, 1.0f, 0.5f});
    auto* box = volume->AddComponent<Engine::BoxCollider>();
    box->size = {1.0f, 1.0f, 1.0f};
    box->isTrigger = true;
    Engine::GameObject* explosionObject = Object("Explosion", {-0.5f, 1.0f, 0.5f});
    auto* explosion = explosionObject->AddComponent<Engine::ParticleSystem>();
    // No automatic play and no emission leave the three particles of Emit as the only ones. With
    // zero speed and a life of 10 s they neither leave the box nor die during the test.
    explosion->main.playOnAwake = false;
    explosion->main.startSpeed = 0.0f;
    explosion->main.startLifetime = 10.0f;
    explosion->emission.enabled = false;
    explosion->shape.enabled = false;
    explosion->trigger.enabled = true;
    explosion->trigger.colliders.emplace_back(box);
    explosion->trigger.inside = Engine::ParticleSystemOverlapAction::Callback;
    explosion->trigger.enter = Engine::ParticleSystemOverlapAction::Callback;
    manager = Manager();
    manager->explosions.emplace_back(explosion);
    Steps(1);
    explosion->Play();
    explosion->Emit(3);
    Steps(3);  // at least one fixed step: three enter and three inside reports, then inside only
    const size_t onLeft = Posted(InteractiveAudioManager::EXPLOSION_EVENT, left);
    // The first pass gives 3 enter and 3 inside reports, 6 posts; each later pass adds 3, giving
    // 9, 12 and so on. The number of fixed steps in three frames is left open, hence a lower bound
    // and a check for multiples of three.
    EXPECT_GE(onLeft, 6u);
    EXPECT_EQ(onLeft % 3, 0u) << "each pass posts once per listed particle";
    EXPECT_EQ(Posted(InteractiveAudioManager::EXPLOSION_EVENT, right), 0u);
    EXPECT_NE(explosionObject->GetComponent<Velmora::OnParticleTriggerProxy>(), nullptr)
        << "the calls come through the fan-out's proxy on the explosion's object";
}

// Goes through two failures with different causes, an event no loaded bank declares and a missing
// hand, with a successful call between them to show that the first failure left nothing blocked.
TEST_F(InteractiveAudioTest, AFailingSoundCallIsLoggedWithItsCodeAndTheSceneGoesOn) {
    StandInString* string = String("TopLeft");
    manager = Manager();
    manager->topLeftString = string;
    Steps(1);
    string->Activate({1.0f, 1.0f, 0.5f});  // no bank declares the event yet
    EXPECT_TRUE(logs.Contains(Engine::LogLevel::Error,
                              "Sound call PostEvent 'SC_160_Line_Touch' on RightHandSound failed: IDNotFound"));
    // Only a post the engine accepted is noted, so the refused call must leave the count at zero.
    EXPECT_EQ(notes.Count("EventPosted"), 0u);

    LoadBank();
    Steps(1);
    string->Activate({1.0f, 1.0f, 0.5f});
    // The refused call was aimed at the same hand, so a total of one also shows that it was not
    // queued and posted later.
    EXPECT_EQ(Posted(InteractiveAudioManager::STRING_TOUCH_EVENT, right), 1u) << "the next call goes through";

    world.Destroy(left);
    world.Destroy(right);
    // Lets the destruction of both hands take effect before the string sounds again. The fixture's
    // left and right pointers must not be used from here on.
    Steps(1);
    // Drops the earlier IDNotFound error, so that what is found below comes from this activation.
    logs.Clear();
    string->Activate({0.0f, 0.0f, 0.0f});
    EXPECT_TRUE(logs.Contains(Engine::LogLevel::Error, "failed: InvalidObject")) << "no hand object to post on";
    Steps(1);
}

// Moves the head between two section borders and reads the global parameter after a single frame,
// first with time running and then with it stopped.
TEST_F(InteractiveAudioTest, TheHeadValueIsFedEveryFrameTimesAHundredAlsoWhilePaused) {
    LoadBank();
    auto* sections = Object("Sections")->AddComponent<SectionsInteractivityManager>();
    InteractiveSection s;
    s.leftBorder = Object("Left", {0.0f, 1.6f, 0.0f})->GetTransform();
    s.rightBorder = Object("Right", {1.0f, 1.6f, 0.0f})->GetTransform();
    sections->sections.push_back(std::move(s));
    manager = Manager();
    manager->sectionsManager = sections;
    // With the borders pushed out to -0.2 and 1.2 the value is 1 there and 0 from 0.622 m inwards.
    const struct {
        // The last case, worked out: the pushed-out borders are 1.4 m apart and 1.4 / 2.25 is
        // 0.622 m. A head at x = 0.1 is 0.3 m from the left one, so the value is 1 - 0.3 / 0.622 =
        // 0.518, fed as about 51.8. At x = 0.5 both borders are 0.7 m away, beyond 0.622, hence 0.
        float x;
        float expected;
    } cases[] = {{-0.2f, 100.0f}, {1.2f, 100.0f}, {0.5f, 0.0f}, {0.1f, 100.0f * (1.0f - 0.3f / (1.4f / 2.25f))}};
    for (bool paused : {false, true}) {
        // A time scale of 0 stops game time while frames still run. The running pass ends on about
        // 51.8 and the paused one starts by expecting 100, so a value left over from before the
        // pause would fail.
        world.GetClock().SetTimeScale(paused ? 0.0f : 1.0f);
        for (const auto& c : cases) {
            rt.SetNodePose(Engine::TrackedNode::Head, {{c.x, 1.6f, 0.0f}, Engine::Quaternion::Identity()});
            Steps(1);
            EXPECT_NEAR(engine.GetRTPCValue(InteractiveAudioManager::HEAD_DISTANCE_PARAMETER), c.expected, 0.01f)
                << "head at x = " << c.x << (paused ? ", paused" : "");
            EXPECT_FLOAT_EQ(manager->HeadDistancePercentage(), sections->HeadDistancePercentage());
        }
    }
}

// Goes through three phases: a still hand, a fast one and an untracked one. The parameter is read
// by the emitter's object id, since each emitter sets it for its own object and not globally.
TEST_F(InteractiveAudioTest, TheHandEmitterFollowsATrackedHandAndHoldsStillWhileUntracked) {
    LoadBank();
    auto* emitter = Object("RightHandVelocity")->AddComponent<SFX_HandPosition>();
    emitter->handType = Hand::Right;
    const auto id = Engine::Sound::ToGameObjectId(emitter->GetGameObject()->GetInstanceID());
    auto handAt = [&](float x) {
        rt.SetNodePose(Engine::TrackedNode::RightHand, {{x, 1.2f, 0.4f}, Engine::Quaternion::Identity()});
    };
    handAt(0.2f);
    Steps(3);
    EXPECT_EQ(emitter->Controller(), HandController::Right());
    EXPECT_EQ(emitter->GetTransform()->Position(), HandController::Right()->HandPosition());
    EXPECT_FLOAT_EQ(engine.GetRTPCValue("HandVelocity", id), 0.0f) << "a still hand: the bottom of the range";

    // Each frame moves the hand on from 0.4 to 1.0 m, so the speed stays high up to the last frame
    // read. 0.2 m in 1/64 s is 12.8 m/s, against a declared maximum of 4.
    for (int i = 1; i <= 4; ++i) {  // 0.2 m a frame at 64 frames a second is far above the top of 4
        handAt(0.2f + 0.2f * static_cast<float>(i));
        Steps(1);
    }
    EXPECT_FLOAT_EQ(engine.GetRTPCValue("HandVelocity", id), 4.0f) << "clamped to the top of the range";
    EXPECT_FLOAT_EQ(engine.GetRTPCValue("HandVelocity"), 0.0f) << "set on the emitter's object only";

    // Only the left controller connected: the right hand is no longer tracked.
    rt.SetControllers(Engine::Controller::LeftController, Engine::Controller::LeftController);
    Steps(1);
    ASSERT_FALSE(HandController::Right()->IsTracked());
    // Taken after the first untracked frame, so the checks below compare later frames with the
    // state the emitter froze in.
    const Vector3 held = emitter->GetTransform()->Position();
    const float last = engine.GetRTPCValue("HandVelocity", id);
    // The palm is moved while untracked, so the hand's position is elsewhere now.
    Steps(1);
    HandController::Right()->Palm()->SetPosition({-1.0f, 0.5f, 0.0f});
    Steps(1);
    // Proves that the hand really is elsewhere; otherwise an emitter that still followed it would
    // pass the next check.
    ASSERT_FALSE(HandController::Right()->HandPosition() == held);
    EXPECT_EQ(emitter->GetTransform()->Position(), held);
    EXPECT_FLOAT_EQ(engine.GetRTPCValue("HandVelocity", id), last) << "keeps its last value";
}

// No step is taken here: Start and the announcements are called by hand, which fixes their order
// relative to the loading of the bank.
TEST_F(InteractiveAudioTest, ALanguageSetBeforeTheBanksLoadTakesEffectAfterwardsTheEngineRefusesIt) {
    auto* application = Object("ApplicationManager")->AddComponent<ApplicationManager>();
    application->Settings().audioLanguage = AudioLanguage::Spanish;
    auto* applier = Object("AudioLanguage")->AddComponent<AudioLanguageApplier>();
    applier->Start();  // the boot scene's first frame, before any bank but Init
    EXPECT_EQ(engine.CurrentLanguage(), "Spanish");
    LoadBank();
    EXPECT_EQ(engine.FindLoadedBank("SC_160_Orchestra")->language, "Spanish");
    // 3.9 s is the Spanish bank's length for this line; the bank without a language would give
    // 3.5.
    EXPECT_FLOAT_EQ(engine.FindEvent("SC_160_VO_Conductor")->duration, 3.9f);

    ApplicationEvents::OnSetAudioLanguage.Raise(AudioLanguage::Spanish);
    EXPECT_TRUE(logs.Messages(Engine::LogLevel::Error).empty()) << "the language in force: nothing to change";
    ApplicationEvents::OnSetAudioLanguage.Raise(AudioLanguage::English);
    EXPECT_TRUE(
        logs.Contains(Engine::LogLevel::Error, "Sound call SetCurrentLanguage 'English' failed: LanguageLocked"));
    EXPECT_EQ(engine.CurrentLanguage(), "Spanish");
    EXPECT_FLOAT_EQ(engine.FindEvent("SC_160_VO_Conductor")->duration, 3.9f) << "the banks stay as loaded";
    // One for Start, one for the repeated Spanish and one for the refused English: the note counts
    // requests, not changes of language.
    EXPECT_EQ(notes.Count("LanguageSet"), 3u);

    // Disabled, it hears no more announcements.
    applier->SetEnabled(false);
    ApplicationEvents::OnSetAudioLanguage.Raise(AudioLanguage::Chinese);
    EXPECT_EQ(notes.Count("LanguageSet"), 3u);
}

// Covers both kinds of button a setter can sit beside, the menus' own and one known only through
// ISelectableButton.
TEST_F(InteractiveAudioTest, AButtonStoresItsLanguageWithoutAnnouncingItAndShowsWhetherItIsTheStoredOne) {
    auto* application = Object("ApplicationManager")->AddComponent<ApplicationManager>();
    application->Settings().audioLanguage = AudioLanguage::Spanish;
    std::vector<AudioLanguage> announced;
    // The list is declared before the subscription, so it outlives the listener that holds a
    // reference to it.
    Engine::Subscription listening(ApplicationEvents::OnSetAudioLanguage,
                                   [&announced](AudioLanguage l) { announced.push_back(l); });
    // The menus' own button, pressed through its authored reaction, and a plain selectable one.
    Engine::GameObject* english = Object("English");
    auto* menuButton = english->AddComponent<CustomGUIButton>();
    menuButton->staysPressed = true;
    auto* englishSetter = english->AddComponent<AudioLanguageSetter>();
    englishSetter->audioLanguage = AudioLanguage::English;
    // The reaction is bound by method name, so renaming SetAudioLanguage on the setter must be
    // matched here.
    menuButton->onPress.AddCall(englishSetter, "SetAudioLanguage");
    Engine::GameObject* spanish = Object("Spanish");
    auto* plainButton = spanish->AddComponent<StandInButton>();
    auto* spanishSetter = spanish->AddComponent<AudioLanguageSetter>();
    spanishSetter->audioLanguage = AudioLanguage::Spanish;

    englishSetter->Start();
    spanishSetter->Start();
    // Spanish is the stored language, so Start must leave the English button unselected and select
    // the Spanish one, reporting to it exactly once.
    EXPECT_FALSE(menuButton->CurrentState());
    EXPECT_EQ(plainButton->states, std::vector<bool>{true});

    menuButton->Interact();
    EXPECT_EQ(application->Settings().audioLanguage, AudioLanguage::English);
    EXPECT_TRUE(announced.empty()) << "announced at the next episode start only";
    EXPECT_EQ(notes.Count("LanguageChosen"), 1u);
}

// The timeline is built so that two names are ambiguous: Line is on both tracks with different
// clips, and NotAudio is first a nested player and only then audio.
TEST_F(InteractiveAudioTest, TheReferenceManagerFindsClipsByNameAndKeepsTheFirstInstance) {
    auto clipA = std::make_shared<Engine::AudioClip>("VO_A", 2.0f);
    auto clipB = std::make_shared<Engine::AudioClip>("VO_B", 3.0f);
    auto timeline = std::make_shared<Engine::TimelineAsset>("Audio");
    Engine::TrackAsset* first = timeline->CreateTrack("Voices");
    Engine::TrackAsset* second = timeline->CreateTrack("More");
    auto audio = [](const std::shared_ptr<Engine::AudioClip>& c) {
        auto a = std::make_shared<AudioPlayableAsset>();
        // Only a raw pointer is handed over; the shared pointers in the test keep the clips alive,
        // and likewise the timeline given to the registry below.
        a->clip = c.get();
        return a;
    };
    first->CreateClip(audio(clipA), 0.0, 2.0, "Line");
    second->CreateClip(audio(clipB), 0.0, 2.0, "Line");
    second->CreateClip(std::make_shared<Engine::NestedPlayerClip>(), 3.0, 1.0, "NotAudio");
    second->CreateClip(audio(clipB), 5.0, 1.0, "NotAudio");

    auto* registry = Object("References")->AddComponent<AudioReferenceManager>();
    registry->audioTimeline = timeline.get();
    auto* crystal = Object("Crystal")->AddComponent<Engine::AudioSource>();
    registry->crystalAS = crystal;
    EXPECT_EQ(AudioReferenceManager::Instance(), registry);

    EXPECT_EQ(registry->GetClip("Line"), clipA.get()) << "the first track's clip comes first";
    EXPECT_EQ(registry->GetClip("NotAudio"), nullptr) << "the first of the name is not audio: no further look";
    EXPECT_TRUE(logs.Contains(Engine::LogLevel::Error, "is not an audio clip asset"));
    EXPECT_EQ(registry->GetClip("Missing"), nullptr);
    EXPECT_TRUE(logs.Contains(Engine::LogLevel::Error, "Couldnt find an audio asset by the provided clip name"));
    EXPECT_EQ(registry->GetAudioSourceByType(AudioReferenceManager::NimbrelAudioType::Crystal), crystal);
    // No voice-over source was assigned, so the lookup gives null, as it does for the number cast
    // to the enum on the next line.
    EXPECT_EQ(registry->GetAudioSourceByType(AudioReferenceManager::NimbrelAudioType::VoiceOver), nullptr);
    EXPECT_EQ(registry->GetAudioSourceByType(static_cast<AudioReferenceManager::NimbrelAudioType>(7)), nullptr);

    Engine::GameObject* secondObject = Object("MoreReferences");
    secondObject->AddComponent<AudioReferenceManager>();
    // The second registry is removed during this step; until then both components may exist, so
    // the checks must come after it.
    Steps(1);
    EXPECT_EQ(AudioReferenceManager::Instance(), registry);
    EXPECT_EQ(secondObject->GetComponent<AudioReferenceManager>(), nullptr) << "the component goes, not its object";
    EXPECT_FALSE(secondObject->IsDestroyRequested());
}

// Runs the loader once with a usable data path and once with one outside the engine's folder. It
// does its work as soon as it is added, so no step is needed.
TEST_F(InteractiveAudioTest, TheTestPackageLoaderReportsThePathAndTheEnginesCode) {
    // The package lies in Data and not in the root the engine already knows, so it can be found
    // only once the loader has added the base path.
    folder.Write("Data/Nimbrel_Ep01.pck", R"({"banks": [{"name": "Extra"}]})");
    const struct {
        std::string path;
        const char* code;
    } cases[] = {{(folder.Root() / "Data").string(), "Success"}, {folder.Outside().string(), "FileNotFound"}};
    for (const auto& c : cases) {
        // A new engine for each case keeps a base path or package from the first out of the
        // second. Its scope makes it the current engine in place of the rig's until the iteration
        // ends.
        Engine::Sound::SoundEngine fresh{folder.Root()};
        Engine::Sound::SoundEngineScope current{fresh};
        Engine::ApplicationPaths::SetPersistentDataPath(c.path);
        logs.Clear();
        Object("Test")->AddComponent<TestSoundPackage>();
        EXPECT_TRUE(logs.Contains(Engine::LogLevel::Warning, "Added base path: '" + c.path + "'"));
        EXPECT_TRUE(logs.Contains(Engine::LogLevel::Warning, std::string("Loaded package Nimbrel_Ep01.pck: ") + c.code))
            << c.path;
    }
    // The log is cleared at the start of each case, so after the loop it holds only the messages
    // of the outside path.
    EXPECT_TRUE(logs.Contains(Engine::LogLevel::Error, "Sound call AddBasePath")) << "the outside path is refused";
}
