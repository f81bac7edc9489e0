// A fake hand playing the rig's controller (the bundled assets/Animators/FakeHand): the
// demonstration routine, fading out at each point of it, restarts, and hiding for a pause.
#include <gtest/gtest.h>

#include <memory>

#include "app/PlayOptions.h"
#include "input/FakeHand.h"
#include "platform/anim/Animator.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/base/Log.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/scene/World.h"

using namespace Velmora;

namespace {

// Frames of 1/64 s. The controller: FadeIn 1 s -> Idle; gestures loop 1.5 s and leave for FadeOut
// (1 s) at the end of the loop under way once FadeOutTrigger is set; FadeOut runs out into Sleep.
struct FakeHandTest : ::testing::Test {
    Engine::CaptureSink log;
    std::unique_ptr<Engine::AssetDatabase> database = std::make_unique<Engine::AssetDatabase>(App::BundledEpisode());
    Engine::World world;
    Engine::Animator* animator = nullptr;
    Engine::SkinnedMeshRenderer* renderer = nullptr;
    FakeHand* hand = nullptr;

    FakeHandTest() {
        world.GetClock().frameTime = 1.0 / 64.0;
        Engine::GameObject* go = world.CreateGameObject("LeftFakeHand");
        go->SetActive(false);
        renderer = go->AddComponent<Engine::SkinnedMeshRenderer>();
        renderer->SetEnabled(false);
        animator = go->AddComponent<Engine::Animator>();
        animator->controller = database->Load<Engine::AnimatorController>("assets/Animators/FakeHand");
        hand = go->AddComponent<FakeHand>();
        hand->handAnimator = animator;
        hand->fakeHandsMeshRenderer = renderer;
        go->SetActive(true);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Step();
    }
    bool In(const char* state) const { return animator->GetCurrentAnimatorStateInfo(0).IsName(state); }
    bool FadeOutTriggerSet() const { return animator->GetBool("FadeOutTrigger"); }
};

}  // namespace

TEST_F(FakeHandTest, ADemonstrationFadesInShowsTheGestureAndFadesOutAfterItsLoop) {
    ASSERT_TRUE(In("Base.Sleep"));
    hand->PlayVortexInteractionAnimation();
    EXPECT_TRUE(In("Base.FadeIn"));
    EXPECT_TRUE(renderer->IsEnabled());
    EXPECT_TRUE(hand->IsDemonstrating());
    Frames(159);  // up to 2.5 s: faded in, waiting
    EXPECT_TRUE(In("Idle"));
    Frames(1);  // 2.5 s: the gesture's trigger
    EXPECT_TRUE(In("Vortex"));
    Frames(255);
    EXPECT_FALSE(FadeOutTriggerSet());
    Frames(1);  // 6.5 s: the fade-out trigger; the routine is over
    EXPECT_TRUE(FadeOutTriggerSet());
    EXPECT_FALSE(hand->IsDemonstrating());
    EXPECT_TRUE(In("Vortex")) << "the loop under way ends first";
    Frames(32);  // 7.0 s: three loops of the gesture done
    EXPECT_TRUE(In("FadeOut"));
    EXPECT_FALSE(FadeOutTriggerSet());
    Frames(64);
    EXPECT_TRUE(In("Sleep"));
}

TEST_F(FakeHandTest, FadingOutWhileFadingInLetsTheGesturePlayOnceThenFades) {
    hand->PlayVortexInteractionAnimation();
    Frames(32);
    ASSERT_TRUE(In("FadeIn"));
    hand->PlayFadeOutAnimation();
    EXPECT_FALSE(hand->IsDemonstrating());
    Frames(1);
    EXPECT_TRUE(In("Vortex")) << "the gesture's trigger was set, and it comes first";
    EXPECT_TRUE(FadeOutTriggerSet());
    Frames(94);
    EXPECT_TRUE(In("Vortex"));
    Frames(2);  // one 1.5 s loop of the gesture
    EXPECT_TRUE(In("FadeOut"));
    Frames(64 * 8);  // long past where the stopped routine would have set its triggers
    EXPECT_TRUE(In("Sleep"));
    EXPECT_FALSE(FadeOutTriggerSet());
}

TEST_F(FakeHandTest, FadingOutIsIgnoredWhileFadingOutAsleepOrAlreadyAsked) {
    struct Case {
        const char* name;
        const char* state;
        bool triggerSet;
    };
    for (const Case& c : {Case{"asleep", "Base.Sleep", false}, Case{"fading out", "Base.FadeOut", false},
                          Case{"already asked", "Base.Idle", true}}) {
        SCOPED_TRACE(c.name);
        animator->Play(c.state);
        animator->ResetTrigger("FadeOutTrigger");
        renderer->SetEnabled(false);
        Frames(8);
        if (c.triggerSet) animator->SetTrigger("FadeOutTrigger");
        const float before = animator->GetCurrentAnimatorStateInfo(0).normalizedTime;
        hand->PlayFadeOutAnimation();
        EXPECT_TRUE(In(c.state));
        EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, before) << "not restarted";
        EXPECT_EQ(FadeOutTriggerSet(), c.triggerSet);
        EXPECT_FALSE(renderer->IsEnabled());
    }
}

TEST_F(FakeHandTest, FadingOutWithoutADemonstrationDrawsTheHandAndPlaysTheFadeOut) {
    animator->Play("Base.Idle");
    hand->PlayFadeOutAnimation();
    EXPECT_TRUE(In("FadeOut"));
    EXPECT_TRUE(renderer->IsEnabled());
}

TEST_F(FakeHandTest, ASecondDemonstrationRestartsFromTheFadeIn) {
    hand->PlayVortexInteractionAnimation();
    Frames(192);  // 3 s: showing the vortex
    ASSERT_TRUE(In("Vortex"));
    hand->PlayEyeInteractionAnimation();
    EXPECT_TRUE(In("FadeIn"));
    Frames(160);  // 2.5 s after the restart: the new gesture
    EXPECT_TRUE(In("Eye"));
    Frames(64);  // 6.5 s after the first: its fade-out never comes
    EXPECT_FALSE(FadeOutTriggerSet());
    EXPECT_TRUE(In("Eye"));
    Frames(192);  // 6.5 s after the restart
    EXPECT_TRUE(FadeOutTriggerSet());
}

TEST_F(FakeHandTest, HidingForAPauseKeepsTheDrawnStateForTheShow) {
    renderer->SetEnabled(true);
    hand->HideHand();
    EXPECT_FALSE(renderer->IsEnabled());
    EXPECT_TRUE(hand->IsHandsHidden());
    hand->ShowHands();
    EXPECT_TRUE(renderer->IsEnabled());
    EXPECT_FALSE(hand->IsHandsHidden());

    renderer->SetEnabled(false);
    hand->HideHand();
    hand->ShowHands();
    EXPECT_FALSE(renderer->IsEnabled()) << "it was not drawn before the pause";
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Info, "HideHand"));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Info, "ShowHands"));
}
