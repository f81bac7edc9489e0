// The fake hands' controller: demonstrations by kind, hiding while interactivity is paused,
// following the head smoothly, one controller per application, and the boot rig's fake hands.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/RunSession.h"
#include "core/pause/PauseManager.h"
#include "platform/assets/SceneLoader.h"
#include "platform/base/Log.h"
#include "tests/interactivity/MomentRig.h"

using namespace Velmora;
using Engine::Vector3;

namespace {

// The log sink is a member, so it is constructed after the rig's base and destroyed before it; a
// test sees only what is logged once its scene stands.
struct FakeHandsControllerTest : ::testing::Test, MomentTesting::MomentRig {
    Engine::CaptureSink log;
};

}  // namespace

TEST_F(FakeHandsControllerTest, EachKindPlaysItsGestureOnBothHandsAndFadeOutSendsThemAway) {
    struct Case {
        FakeHandsAnimations kind;
        const char* gesture;
    };
    for (const Case& c :
         {Case{FakeHandsAnimations::VortexAnimation, "Vortex"}, Case{FakeHandsAnimations::EyeAnimation, "Eye"},
          Case{FakeHandsAnimations::ConstellationAnimation, "Constellation"},
          Case{FakeHandsAnimations::Flashlight, "Flashlight"}}) {
        SCOPED_TRACE(c.gesture);
        // Each pass leaves the hands in FadeOut, so both animators are put back to sleep before
        // the next kind starts from the same state.
        leftFake.animator->Play("Base.Sleep");
        rightFake.animator->Play("Base.Sleep");
        fakeHands->PlayHandsAnimation(c.kind);
        EXPECT_TRUE(In(leftFake, "FadeIn"));
        EXPECT_TRUE(In(rightFake, "FadeIn"));
        // Reading the last note also checks the order: no other note may follow the start in the
        // same call.
        EXPECT_EQ(notes.all.back().what, "DemonstrationStarted");
        EXPECT_EQ(notes.all.back().kind, ToString(c.kind));
        // 2.5 s is past the fade-in and well short of the 6.5 s a demonstration lasts, so the
        // gesture itself must be playing.
        Seconds(2.5);
        EXPECT_TRUE(In(leftFake, c.gesture));
        EXPECT_TRUE(In(rightFake, c.gesture));
        fakeHands->PlayHandsAnimation(FakeHandsAnimations::FadeOut);
        // The gesture's loop takes 1.5 s, so after 1.6 s a loop that was running at the request is
        // over.
        Seconds(1.6);
        EXPECT_TRUE(In(leftFake, "FadeOut"));
        EXPECT_EQ(notes.all.back().what, "DemonstrationFaded");
        // The closing note carries the kind that was being shown, not FadeOut, which was the kind
        // asked for last.
        EXPECT_EQ(notes.all.back().kind, ToString(c.kind));
    }
    // None and a value outside the named kinds must leave no note, so the count is taken first and
    // compared after two frames, which gives a late note time to appear.
    const size_t noted = notes.all.size();
    fakeHands->PlayHandsAnimation(FakeHandsAnimations::None);
    fakeHands->PlayHandsAnimation(static_cast<FakeHandsAnimations>(9));
    Steps(2);
    EXPECT_EQ(notes.all.size(), noted);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "FakeHandsAnimation setup missing."));
}

TEST_F(FakeHandsControllerTest, TheFadeOutsEndStopsDrawingTheHandsThroughTheirEventListener) {
    fakeHands->PlayVortexAnimation();
    Steps(1);
    EXPECT_TRUE(leftFake.renderer->IsEnabled());
    // The sum is 9.0 s plus a tenth as margin. FadeOut is not requested here, so the demonstration
    // has to end by itself.
    Seconds(6.5 + 1.5 + 1.0 + 0.1);  // the demonstration, the gesture's loop, the fade-out
    EXPECT_TRUE(In(leftFake, "Sleep"));
    EXPECT_FALSE(leftFake.renderer->IsEnabled());
    EXPECT_FALSE(rightFake.renderer->IsEnabled());
}

TEST_F(FakeHandsControllerTest, TheHandsHideWhileInteractivityIsPausedAndComeBackAsTheyWere) {
    InteractivityManager* manager = MakeManager();
    fakeHands->PlayVortexAnimation();
    // One renderer is switched off by hand in mid-demonstration, so that resuming must restore
    // each hand's own state; simply enabling both would fail the last check.
    rightFake.renderer->SetEnabled(false);
    Steps(1);
    // The manager reacts inside Raise, before any frame runs, while the hands are given a frame to
    // follow.
    PauseManager::OnApplicationPause.Raise(PauseReason::UserInput);
    ASSERT_TRUE(manager->IsInteractivityPaused());
    Steps(1);
    EXPECT_TRUE(leftFake.hand->IsHandsHidden());
    EXPECT_FALSE(leftFake.renderer->IsEnabled());
    Steps(3);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Info, "HideHand"));
    PauseManager::OnApplicationResume.Raise(PauseReason::UserInput);
    Steps(1);
    EXPECT_FALSE(leftFake.hand->IsHandsHidden());
    EXPECT_TRUE(leftFake.renderer->IsEnabled());
    EXPECT_FALSE(rightFake.renderer->IsEnabled()) << "it was not drawn before the pause";
}

TEST_F(FakeHandsControllerTest, TheHandsFollowTheHeadSmoothlyHalfAMetreBelowIt) {
    Engine::Transform* hands = fakeHands->GetTransform();
    Steps(400);
    // The resting height is the head's 1.6 less the offset of 0.5.
    EXPECT_LT(Vector3::Distance(hands->LocalPosition(), Vector3(0.0f, 1.1f, 0.0f)), 1e-4f);
    rt.SetNodePose(Engine::TrackedNode::Head, {{0.2f, 1.6f, 0.0f}, Engine::Quaternion::Euler(0, 90, 0)});
    Steps(1);
    EXPECT_NEAR(hands->LocalPosition().x, 0.2f * 0.05f, 1e-5f) << "5 % of the way in one frame";
    Steps(2);
    // Each frame leaves 95 % of the gap, so three frames leave 0.857 of it and x is about 0.0285.
    // The step is per frame and not scaled by time.
    EXPECT_NEAR(hands->LocalPosition().x, 0.2f * (1.0f - 0.95f * 0.95f * 0.95f), 1e-5f);
    Steps(300);
    EXPECT_NEAR(hands->LocalPosition().x, 0.2f, 1e-3f);
    EXPECT_NEAR(hands->LocalPosition().y, 1.1f, 1e-4f);
    EXPECT_LT(Vector3::Angle(hands->Forward(), Vector3::Right()), 0.5f) << "turned with the head's heading";

    // The new offset replaces the old one: y is 1.6 - 0.3 = 1.3, where adding it to the old -0.5
    // would give 0.8. It is not turned with the head either: under the 90 degree heading a turned
    // offset would move x, not z.
    fakeHands->ModifyOffset({0.0f, -0.3f, 0.2f});
    Steps(300);
    EXPECT_NEAR(hands->LocalPosition().y, 1.3f, 1e-3f);
    EXPECT_NEAR(hands->LocalPosition().z, 0.2f, 1e-3f);
}

TEST_F(FakeHandsControllerTest, ASecondControllerRemovesItselfAndTheFirstStays) {
    Engine::GameObject* other = world.CreateGameObject("OtherFakeHands");
    other->AddComponent<FakeHandsController>();
    Steps(1);
    EXPECT_EQ(FakeHandsController::Instance(), fakeHands);
    EXPECT_EQ(other->GetComponent<FakeHandsController>(), nullptr);
    EXPECT_NE(world.Find("OtherFakeHands"), nullptr) << "only the component goes";
    EXPECT_EQ(fakeHands->LeftFakeHandPalmBone(), leftFake.hand->PalmTransform());
    EXPECT_NE(fakeHands->RightFakeHandPalmBone(), nullptr);
}

TEST(FakeHandsBootRig, TheRigsFakeHandsSleepUndrawnBelowTheCameraAndDemonstrate) {
    const std::filesystem::path episode = std::filesystem::path(VELMORA_SOURCE_DIR) / "episodes/ep01";
    // A step is 1/72 s, so the loops below count in seconds as 72 times the number.
    App::RunSession session(App::RunServices{episode, 1.0 / 72.0, {}});
    Engine::World& world = session.World();
    Engine::CaptureSink log;
    Engine::ContentDiagnostics diagnostics;
    ASSERT_NE(Engine::SceneLoader::Load(world, "scenes/Boot", &diagnostics), nullptr);
    EXPECT_FALSE(diagnostics.HasErrors());
    for (int i = 0; i < 72 * 5; ++i) world.Step();

    FakeHandsController* fake = FakeHandsController::Instance();
    ASSERT_NE(fake, nullptr);
    ASSERT_NE(fake->leftFakeHand.Get(), nullptr);
    ASSERT_NE(fake->rightFakeHand.Get(), nullptr);
    const Engine::Transform* eye = world.Find("CameraRig/Rig/Main Camera")->GetTransform();
    EXPECT_EQ(fake->GetTransform()->Parent(), eye->Parent()) << "in the tracking space beside the camera";
    // Local heights can be compared only because both transforms share the parent checked above.
    EXPECT_NEAR(fake->GetTransform()->LocalPosition().y, eye->LocalPosition().y - 0.5f, 0.01f);
    for (const FakeHand* hand : {fake->leftFakeHand.Get(), fake->rightFakeHand.Get()}) {
        EXPECT_TRUE(hand->handAnimator->GetCurrentAnimatorStateInfo(0).IsName("Base.Sleep"));
        EXPECT_FALSE(hand->fakeHandsMeshRenderer->IsEnabled());
        EXPECT_NE(hand->PalmTransform(), nullptr);
    }
    fake->PlayHandsAnimation(FakeHandsAnimations::ConstellationAnimation);
    for (int i = 0; i < 72 * 3; ++i) world.Step();
    EXPECT_TRUE(fake->leftFakeHand->handAnimator->GetCurrentAnimatorStateInfo(0).IsName("Base.Constellation"));
    EXPECT_TRUE(fake->leftFakeHand->fakeHandsMeshRenderer->IsEnabled());
    // With the 3 s before, 11 s have passed since the start, more than the 9 s from fade-in to
    // sleep.
    for (int i = 0; i < 72 * 8; ++i) world.Step();
    EXPECT_TRUE(fake->rightFakeHand->handAnimator->GetCurrentAnimatorStateInfo(0).IsName("Base.Sleep"));
    EXPECT_FALSE(fake->rightFakeHand->fakeHandsMeshRenderer->IsEnabled()) << "the rig's listener hid it";
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0u);
}
