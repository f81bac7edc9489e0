// The souls: waves that fly to the fake palms, the first arrival fading them all with one
// broadcast, the hand-over to the viewer's palms once a hand is tracked, kind changes, lost hands,
// and ending the moment before or after it began.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "camera/RigReferenceManager.h"
#include "interactivity/souls/Soul.h"
#include "interactivity/souls/SoulSpawner.h"
#include "interactivity/souls/SoulsSpawnedInteraction.h"
#include "platform/base/Log.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Shader.h"
#include "tests/interactivity/MomentRig.h"

using namespace Velmora;
using Engine::Controller;
using Engine::GameObject;
using Engine::TrackedNode;
using Engine::Vector3;

namespace {

// The constructor prepares the rig, the hands and the soul prototype; BuildMoment adds the
// manager, spawner and interaction. They are split so that a test can first remove the rig, change
// the controllers or let the fake hands settle. Until BuildMoment has run, manager, spawner and
// interaction are null.
struct SoulsTest : ::testing::Test, MomentTesting::MomentRig {
    Engine::CaptureSink log;
    std::unique_ptr<Engine::Material> glow = std::make_unique<Engine::Material>(Engine::Shader::Declare("Test/Soul"));
    RigReferenceManager* rigReferences = nullptr;
    InteractivityManager* manager = nullptr;
    Soul* prototype = nullptr;
    SoulSpawner* spawner = nullptr;
    SoulsSpawnedInteraction* interaction = nullptr;
    int broadcasts = 0;

    SoulsTest() {
        rigReferences = cameraRig->AddComponent<RigReferenceManager>();
        rigReferences->centerEye = camera->GetTransform();
        glow->SetColor("_Color", Engine::Color(0.6f, 0.8f, 1.0f, 1.0f));
        // The prototype sleeps under an inactive shelf, as a template's does.
        GameObject* shelf = world.CreateGameObject("Templates");
        // Switched off before the soul is parented to it, so the prototype's components are added
        // to an object that is already inactive.
        shelf->SetActive(false);
        GameObject* soul = world.CreateGameObject("Soul", nullptr, shelf->GetTransform());
        auto* seek = soul->AddComponent<SeekLogic>();
        seek->maxVelocity = seek->maxSpeed = 1.5f;
        seek->maxForce = 0.2f;
        soul->AddComponent<Engine::MeshRenderer>()->SetSharedMaterial(glow.get());
        prototype = soul->AddComponent<Soul>();
        HandsAt({-0.25f, 0.85f, 0.1f}, {0.25f, 0.85f, 0.1f});  // out of sight, as controllers
    }

    void HandsAt(const Vector3& left, const Vector3& right) {
        rt.SetNodePose(TrackedNode::LeftHand, {left, Engine::Quaternion::Identity()});
        rt.SetNodePose(TrackedNode::RightHand, {right, Engine::Quaternion::Identity()});
    }

    // The moment of the souls' scene: a manager, a spawner where given and the hand-over
    // interaction listed by the manager, made as a scene loads them.
    void BuildMoment(const Vector3& spawnerAt) {
        // The manager comes first: the scene looked up by the same name two lines below has to
        // exist by then.
        manager = MakeManager("Story_130_GrandMaTown");
        // Subscribed before any soul can exist, so the count covers every broadcast of the moment.
        manager->OnSoulParticlesFadeOut.Subscribe([this] { ++broadcasts; });
        Engine::Scene* scene = world.FindScene("Story_130_GrandMaTown");
        // Awakening is held back until the template, the spawner reference and the manager's list
        // are filled in; otherwise the components could wake with null references.
        world.BeginDeferredAwake();
        GameObject* spawnerObject = world.CreateGameObject("SoulSpawner", scene);
        spawnerObject->GetTransform()->SetPosition(spawnerAt);
        spawner = spawnerObject->AddComponent<SoulSpawner>();
        spawner->soulTemplate = prototype;
        interaction = world.CreateGameObject("SoulsSpawned", scene)->AddComponent<SoulsSpawnedInteraction>();
        interaction->soulSpawner = spawner;
        manager->sceneInteractions.emplace_back(interaction);
        world.EndDeferredAwake();
    }

    // Reads the spawner's list afresh in spawn order. A destroyed soul shows up as null here,
    // whereas a raw pointer kept from an earlier call would not, so tests call this again after
    // time has passed.
    std::vector<Soul*> Souls() const {
        std::vector<Soul*> out;
        for (const auto& s : spawner->SpawnedSouls) out.push_back(s.Get());
        return out;
    }
    Engine::Transform* FakePalm(const MomentTesting::FakeHandParts& p) const { return p.hand->palmTransform.Get(); }
    // Frames until the note has been made (at most the given seconds); whether it came.
    bool Until(const char* what, double seconds) {
        // Counts 64 frames to the second, so 3.0 seconds allow 192 steps. A note made earlier ends
        // the loop before its first step, so a caller who wants a new event must first check that
        // the count is 0.
        for (int i = 0; i < static_cast<int>(seconds * 64.0) && notes.Count(what) == 0; ++i) Steps(1);
        return notes.Count(what) > 0;
    }
    // Gives the oldest match as a pointer into the recorded notes, not a copy, or null if there is
    // none. Callers dereference it directly, so the note must be known to exist.
    const MomentTesting::Note* First(const char* what) const {
        for (const auto& n : notes.all)
            if (n.what == what) return &n;
        return nullptr;
    }
};

}  // namespace

TEST_F(SoulsTest, TwoWavesOfTwoAimedAtTheFakePalmsAtOnceAndASecondLaterThenTheSpawnerStops) {
    BuildMoment({0.0f, 1.2f, 3.0f});  // far enough that nobody arrives meanwhile
    Steps(1);
    std::vector<Soul*> souls = Souls();
    ASSERT_EQ(souls.size(), 2u) << "the first wave comes at once";
    EXPECT_EQ(souls[0]->Target(), FakePalm(leftFake));
    EXPECT_EQ(souls[1]->Target(), FakePalm(rightFake));
    EXPECT_EQ(souls[0]->GetTransform()->Parent(), spawner->GetTransform());
    EXPECT_EQ(souls[1]->GetGameObject()->GetName(), "Soul 2");
    // The first wave came in the single frame above: 0.98 s later the second is not yet due, and
    // the next 0.05 s brings the time to 1.03 s, just past the one-second interval.
    Seconds(0.98);
    EXPECT_EQ(Souls().size(), 2u);
    Seconds(0.05);
    souls = Souls();
    ASSERT_EQ(souls.size(), 4u);
    EXPECT_EQ(souls[2]->Target(), FakePalm(leftFake));
    EXPECT_EQ(souls[3]->Target(), FakePalm(rightFake));
    // This counts waves, not souls: it is 2 with four souls out. The "Spawned" notes below also
    // come one per wave.
    EXPECT_EQ(spawner->currentSpawnedAmount, 2);
    Steps(1);
    EXPECT_FALSE(spawner->IsEnabled());
    EXPECT_EQ(notes.Count("Spawned"), 2u);
    EXPECT_EQ(First("Spawned")->scene, "Story_130_GrandMaTown");
}

TEST_F(SoulsTest, WithoutTheRigTheWavesCountAsDoneButReleaseNothing) {
    world.Destroy(rigReferences);
    // Destruction takes effect at the end of the frame, so one step is needed before the instance
    // reads null and the spawner is built without it.
    Steps(1);
    ASSERT_EQ(RigReferenceManager::Instance(), nullptr);
    BuildMoment({0.0f, 1.2f, 3.0f});
    Seconds(1.2);
    EXPECT_TRUE(spawner->SpawnedSouls.empty());
    // The count advances even though nothing was released, which is what lets the spawner stop
    // instead of waiting for a rig.
    EXPECT_EQ(spawner->currentSpawnedAmount, 2);
    Steps(1);
    EXPECT_FALSE(spawner->IsEnabled());
}

TEST_F(SoulsTest, TheFirstArrivalFadesEverySoulWithOneBroadcastAndTheyAreGoneAfterTheFade) {
    Steps(200);  // the fake hands settle below the eyes
    // Measured from the palm only after it has settled. The offset is about 2.16 long (the root of
    // 0.15² + 0.5² + 2.1²), which at a top speed of 1.5 takes over 1.4 s, so both waves are out at
    // 1.1 s and nobody has arrived.
    BuildMoment(FakePalm(leftFake)->Position() + Vector3(0.15f, 0.5f, 2.1f));
    Seconds(1.1);
    ASSERT_EQ(Souls().size(), 4u);
    ASSERT_EQ(notes.Count("Arrived"), 0u);
    ASSERT_TRUE(Until("Arrived", 3.0));
    EXPECT_EQ(broadcasts, 1);
    // Covers all four souls, including those still on their way when the first one arrived.
    for (Soul* soul : Souls()) EXPECT_TRUE(soul->IsFading()) << soul->GetGameObject()->GetName();
    const MomentTesting::Note* arrived = First("Arrived");
    EXPECT_EQ(arrived->scene, "Story_130_GrandMaTown");
    EXPECT_EQ(notes.Count("FadingOut"), 1u);

    Seconds(4.1);
    // Only a lower bound, since how many more arrive before their fade ends depends on their
    // flight.
    EXPECT_GE(notes.Count("Arrived"), 2u) << "the others still arrive while fading";
    EXPECT_EQ(broadcasts, 1) << "later arrivals raise nothing";
    for (Soul* soul : Souls()) EXPECT_EQ(soul, nullptr) << "every soul is destroyed at the end of its fade";
    EXPECT_EQ(notes.Count("FadedOut"), 1u);
}

TEST_F(SoulsTest, UntrackedHandsKeepTheInteractionWaitingAndTheSoulsOnTheFakePalms) {
    rt.SetControllers(Controller::None, Controller::None);
    // At a distance of 8 no soul can arrive within the 2.1 s of this test, so a fade could only
    // come from a hand-over.
    BuildMoment({0.0f, 1.2f, 8.0f});
    Seconds(1.1);
    manager->OnInteractionBegin.Raise();
    Seconds(1.0);
    EXPECT_TRUE(interaction->IsEnabled());
    EXPECT_FALSE(interaction->HandedOver());
    std::vector<Soul*> souls = Souls();
    ASSERT_EQ(souls.size(), 4u);
    EXPECT_EQ(souls[2]->Target(), FakePalm(leftFake));
    EXPECT_FALSE(souls[2]->IsFading());
    EXPECT_EQ(notes.Count("SentToHands"), 0u);
}

TEST_F(SoulsTest, ATrackedHandTakesTheSoulsAlternatelyAndTheyFollowItsPalmWhenItsKindChanges) {
    BuildMoment({0.0f, 1.2f, 3.0f});
    Seconds(1.1);
    manager->OnInteractionBegin.Raise();
    EXPECT_FALSE(interaction->HandedOver()) << "it waits for its first frame";
    Steps(1);
    ASSERT_TRUE(interaction->HandedOver());
    std::vector<Soul*> souls = Souls();
    ASSERT_EQ(souls.size(), 4u);
    EXPECT_EQ(interaction->leftHandSouls.size(), 2u);
    EXPECT_EQ(interaction->rightHandSouls.size(), 2u);
    // Even indices go to the left hand and odd ones to the right, so each hand gets one soul from
    // each wave. The hands still count as controllers here, hence the controller palms.
    for (size_t i = 0; i < souls.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(souls[i]->IsFading());
        EXPECT_EQ(souls[i]->Target(), i % 2 ? Right().controllerPalm : Left().controllerPalm);
        EXPECT_EQ(souls[i]->TargetPalm(), SoulPalm::ViewerHand);
    }

    rt.SetControllers(Controller::BothHands, Controller::BothHands);
    Steps(1);
    ASSERT_EQ(Right().controller->CurrentType(), ControllerType::Hand);
    Engine::Transform* palmBone = Right().controller->Palm();
    // Makes sure the change of kind really moved the palm to another transform; if it were the
    // same one, the target checks below would pass without any retargeting.
    ASSERT_NE(palmBone, Right().controllerPalm);
    EXPECT_EQ(souls[1]->Target(), palmBone);
    EXPECT_EQ(souls[3]->Target(), palmBone);
    EXPECT_EQ(souls[0]->Target(), Left().controller->Palm());
    // One note per hand, although four souls changed target.
    EXPECT_EQ(notes.Count("Retargeted"), 2u);

    // Ended while the souls still fly: they fade on without it.
    manager->OnInteractionEnd.Raise();
    Steps(1);
    EXPECT_EQ(world.Find("SoulsSpawned"), nullptr) << "the interaction's object is destroyed";
    // Another change of kind, which would add to the "Retargeted" count if anything were still
    // subscribed. The 4.2 s then outlast the fade that began at the hand-over.
    rt.SetControllers(Controller::BothControllers, Controller::BothControllers);
    Seconds(4.2);
    for (Soul* soul : Souls()) EXPECT_EQ(soul, nullptr);
    EXPECT_EQ(notes.Count("Retargeted"), 2u) << "nobody follows the hands any more";
}

TEST_F(SoulsTest, ASoulReachingAPalmWhoseHandLostTrackingStillArrivesThereOnce) {
    rt.SetControllers(Controller::BothHands, Controller::BothHands);
    Steps(2);
    BuildMoment({0.1f, 1.1f, 0.9f});
    // Only the first wave is out when the interaction begins, so each hand receives exactly one
    // soul.
    Steps(1);
    manager->OnInteractionBegin.Raise();
    Steps(2);
    ASSERT_TRUE(interaction->HandedOver());
    ASSERT_EQ(interaction->rightHandSouls.size(), 1u);
    Soul* toRight = interaction->rightHandSouls[0].Get();
    rt.SetHandConfidence(Engine::Handedness::Right, Engine::TrackingConfidence::Low);
    // The left pose repeats the constructor's; only the right hand moves.
    HandsAt({-0.25f, 0.85f, 0.1f}, {0.6f, 0.9f, 0.2f});  // the hand moves on, seen badly
    Steps(1);
    ASSERT_FALSE(Right().controller->IsTracked());
    EXPECT_EQ(toRight->Target(), Right().controller->Palm()) << "a lost hand keeps its kind and its palm";

    ASSERT_TRUE(Until("Arrived", 3.5));
    EXPECT_EQ(broadcasts, 1) << "the first arrival at a viewer's palm fades the souls too";
    Seconds(5.0);  // the second wave came after that arrival: it fades from its spawn
    // By now both waves have faded, and the lists must drop their souls rather than keep null
    // entries.
    EXPECT_TRUE(interaction->leftHandSouls.empty());
    EXPECT_TRUE(interaction->rightHandSouls.empty()) << "faded souls leave the hands' lists";
    EXPECT_EQ(broadcasts, 1);
    EXPECT_EQ(notes.Count("FadedOut"), 1u);
}

TEST_F(SoulsTest, EndedBeforeItBeganTheInteractionGoesAndALaterBeginHandsNothingOver) {
    BuildMoment({0.0f, 1.2f, 8.0f});
    Steps(1);  // the manager listens from its first frame
    // Taken as a baseline because others may listen to this event too; an unchanged count after
    // the late begin shows that the interaction did not subscribe.
    const size_t followers = Right().controller->OnControllerTypeChange().Count();
    manager->OnInteractionEnd.Raise();
    Steps(1);
    EXPECT_EQ(world.Find("SoulsSpawned"), nullptr);
    manager->OnInteractionBegin.Raise();
    // Long enough for the second wave as well as for any reaction to the begin. From a distance of
    // 8 nobody arrives in that time, so the first soul must still be unfaded.
    Seconds(1.1);
    EXPECT_EQ(Right().controller->OnControllerTypeChange().Count(), followers);
    EXPECT_EQ(notes.Count("SentToHands"), 0u);
    ASSERT_EQ(Souls().size(), 4u);
    EXPECT_FALSE(Souls()[0]->IsFading()) << "the souls still fly to the fake palms";
}
