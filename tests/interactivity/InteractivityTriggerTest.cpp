// The sight trigger: a tracked hand in front of the eyes begins the moment once; meanwhile the fake
// hands demonstrate.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "interactivity/InteractivityTrigger.h"
#include "platform/base/Log.h"
#include "tests/interactivity/MomentRig.h"

using namespace Velmora;
using Engine::Controller;
using Engine::TrackedNode;
using Engine::Vector3;

namespace {

// Counts begins through the manager's event, and drives the trigger by placing the tracked hands
// and stepping the rig.
struct InteractivityTriggerTest : ::testing::Test, MomentTesting::MomentRig {
    Engine::CaptureSink log;
    int begun = 0;

    InteractivityManager* Manager() {
        InteractivityManager* m = MakeManager();
        m->OnInteractionBegin.Subscribe([this] { ++begun; });
        return m;
    }
    // The scene is looked up, not created, so tests call Manager() or create the scene before
    // this. The gesture is set ahead of the first step, in which the demonstration starts.
    InteractivityTrigger* Trigger(FakeHandsAnimations demonstration = FakeHandsAnimations::EyeAnimation) {
        Engine::Scene* scene = world.FindScene("Story_080_JazzClub");
        auto* t = world.CreateGameObject("InteractivityTrigger", scene)->AddComponent<InteractivityTrigger>();
        t->FakeHandsAnimation = demonstration;
        return t;
    }
    // Both controllers at these places of the tracking space (the head is at (0, 1.6, 0), looking ahead).
    void HandsAt(const Vector3& left, const Vector3& right) {
        // A new pose reaches the hand objects on the next step, so tests step before they check
        // the result.
        rt.SetNodePose(TrackedNode::LeftHand, {left, Engine::Quaternion::Identity()});
        rt.SetNodePose(TrackedNode::RightHand, {right, Engine::Quaternion::Identity()});
    }
    // The cosine of the angle between the gaze and the direction to the hand: 1 is straight ahead,
    // 0 is square to the side. It has to match the trigger's own measure, as the threshold test
    // compares the two exactly.
    float SightOf(const InputTesting::RigHand& hand) const {
        const Engine::Transform* eye = camera->GetTransform();
        return Vector3::Dot(eye->Forward(), (hand.object->GetTransform()->Position() - eye->Position()).Normalized());
    }
};

// From the head at (0, 1.6, 0), AHEAD is offset by (0.1, -0.1, 0.5), length about 0.52, giving a
// cosine near 0.96. LOW_RIGHT is offset by (0.25, -0.75, 0.1), length about 0.80, giving only
// about 0.13.
const Vector3 LOW_LEFT{-0.25f, 0.85f, 0.1f}, LOW_RIGHT{0.25f, 0.85f, 0.1f}, AHEAD{0.1f, 1.5f, 0.5f};

}  // namespace

TEST_F(InteractivityTriggerTest, HandsOutOfSightSeeTheDemonstrationAndARaisedHandBeginsTheMomentOnce) {
    HandsAt(LOW_LEFT, LOW_RIGHT);
    Manager();
    InteractivityTrigger* trigger = Trigger();
    Steps(1);
    EXPECT_TRUE(In(leftFake, "Base.FadeIn"));
    EXPECT_TRUE(In(rightFake, "Base.FadeIn"));
    ASSERT_EQ(notes.Count("DemonstrationStarted"), 1u);
    EXPECT_EQ(notes.all[0].kind, "EyeAnimation");
    EXPECT_EQ(notes.all[0].scene, "Story_080_JazzClub") << "noted for the moment, not for the rig's scene";
    // Long enough for the fade-in to finish and the gesture's own state to take over, still with
    // no begin.
    Seconds(3);
    EXPECT_TRUE(In(leftFake, "Eye"));
    EXPECT_EQ(begun, 0);

    // Only the right hand is raised: one hand in sight is enough.
    HandsAt(LOW_LEFT, AHEAD);
    Steps(1);
    EXPECT_EQ(begun, 1);
    EXPECT_FALSE(trigger->IsEnabled()) << "it fires once";
    EXPECT_TRUE(leftFake.animator->GetBool("FadeOutTrigger")) << "the fake hands are sent away";
    // Lowering and raising the hands again would begin a second time if the trigger were still
    // watching.
    HandsAt(LOW_LEFT, LOW_RIGHT);
    Steps(2);
    HandsAt(AHEAD, AHEAD);
    Steps(2);
    EXPECT_EQ(begun, 1);
    EXPECT_EQ(notes.Count("MomentBegun"), 1u);
    Seconds(2);  // the gesture's loop ends, then the hands fade out
    EXPECT_EQ(notes.Count("DemonstrationFaded"), 1u);
}

TEST_F(InteractivityTriggerTest, AHandAlreadyInSightBeginsAtOnceWithoutADemonstration) {
    HandsAt(AHEAD, LOW_RIGHT);
    Steps(1);  // the rig's hands are up and tracked before the moment's objects wake
    Manager();
    Trigger();
    // The sight check comes before the demonstration in the trigger's first frame, so a hand
    // already up leaves nothing to demonstrate.
    Steps(1);
    EXPECT_EQ(begun, 1);
    EXPECT_EQ(notes.Count("DemonstrationStarted"), 0u);
    EXPECT_TRUE(In(leftFake, "Base.Sleep")) << "asleep hands are not sent away again";
}

TEST_F(InteractivityTriggerTest, OnlyATrackedHandStrictlyInsideTheThresholdCounts) {
    HandsAt(LOW_LEFT, AHEAD);
    Manager();
    InteractivityTrigger* trigger = Trigger();
    // The right hand's pose is well in view, so tracking is the one thing that keeps the moment
    // from beginning.
    rt.SetControllers(Controller::None, Controller::None);
    Steps(30);
    EXPECT_EQ(begun, 0) << "untracked hands never count, wherever they are";
    EXPECT_FALSE(trigger->AreHandsOnSight());

    rt.SetControllers(Controller::BothControllers, Controller::BothControllers);
    // Disabled so that the hands can become tracked for a frame without the trigger firing, which
    // leaves the threshold free to be tried by hand.
    trigger->SetEnabled(false);
    Steps(1);
    ASSERT_TRUE(Right().controller->IsTracked());
    // The threshold is set to the hand's own cosine, so the comparison has to be a strict
    // greater-than to answer false.
    trigger->sightTreshHold = SightOf(Right());
    EXPECT_FALSE(trigger->AreHandsOnSight()) << "exactly on the threshold is not in sight";
    // The next float below that value is the smallest possible margin, and it already counts as in
    // sight.
    trigger->sightTreshHold = std::nextafter(SightOf(Right()), 0.0f);
    EXPECT_TRUE(trigger->AreHandsOnSight());
    trigger->SetEnabled(true);
    Steps(1);
    EXPECT_EQ(begun, 1);
}

TEST_F(InteractivityTriggerTest, WithoutAManagerItWarnsAndStillFadesTheHandsAndDisablesItself) {
    HandsAt(LOW_LEFT, LOW_RIGHT);
    world.CreateScene("Story_080_JazzClub");
    InteractivityTrigger* trigger = Trigger(FakeHandsAnimations::VortexAnimation);
    Steps(1);
    ASSERT_TRUE(In(leftFake, "FadeIn"));
    // Called directly, since the hands are out of sight and would not set it off.
    trigger->StartInteraction();
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, "There was no InteractivityManager instance found"));
    EXPECT_FALSE(trigger->IsEnabled());
    EXPECT_TRUE(leftFake.animator->GetBool("FadeOutTrigger"));
    EXPECT_TRUE(rightFake.animator->GetBool("FadeOutTrigger"));
    EXPECT_EQ(notes.all[0].scene, "DontDestroyOnLoad") << "with no moment, notes go under the rig's scene";
}
