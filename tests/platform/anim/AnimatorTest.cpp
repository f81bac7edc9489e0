// The animator: controllers read from content and checked, states, transitions, triggers,
// parameters, exit times, events into receivers, and the frame stage it advances in.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/base/Log.h"
#include "platform/reflect/Registry.h"
#include "platform/scene/World.h"
#include "tests/support/TempFolder.h"

using namespace Engine;

namespace {

// Hears the animator's events: "name@time in the state".
class EventRecorder : public Component, public IAnimatorEventReceiver {
public:
    std::vector<std::string> heard;
    std::function<void(std::string_view)> onEvent;
    void OnAnimatorEvent(std::string_view name) override {
        const auto info = GetComponent<Animator>()->GetCurrentAnimatorStateInfo(0);
        heard.push_back(fmt::format("{}@{}", name, info.normalizedTime * info.length));
        if (onEvent) onEvent(name);
    }
};

// Destroys its own object, the animator's, at once when it hears an event.
class SelfDestroyer : public Component, public IAnimatorEventReceiver {
public:
    void OnAnimatorEvent(std::string_view) override {
        GameObject* go = GetGameObject();
        go->GetWorld()->DestroyImmediate(go);  // nothing of this component is touched after
    }
};

// The fake hand's machine, with a second layer and a few parameters of every type.
const char* HAND = R"({"type": "AnimatorController",
 "parameters": [
   {"name": "VortexTrigger", "type": "Trigger"},
   {"name": "FadeOutTrigger", "type": "Trigger"},
   {"name": "Speed", "type": "Float", "defaultFloat": 0.5},
   {"name": "Count", "type": "Int"},
   {"name": "Awake", "type": "Bool", "defaultBool": true}],
 "layers": [
   {"name": "Base", "defaultState": "Sleep",
    "states": [
      {"name": "FadeIn", "length": 1,
       "transitions": [
         {"to": "Vortex", "duration": 0.5, "conditions": [{"parameter": "VortexTrigger"}]},
         {"to": "Idle", "hasExitTime": true, "exitTime": 1, "duration": 0.25}]},
      {"name": "Sleep", "length": 1, "loop": true},
      {"name": "Idle", "length": 2, "loop": true,
       "transitions": [{"to": "Vortex", "conditions": [{"parameter": "VortexTrigger"}]}]},
      {"name": "Vortex", "length": 2, "loop": true, "events": [{"name": "Swirl", "time": 0.5}],
       "transitions": [{"to": "FadeOut", "hasExitTime": true, "exitTime": 1, "duration": 0.5,
                        "conditions": [{"parameter": "FadeOutTrigger"}]}]},
      {"name": "FadeOut", "length": 1, "events": [{"name": "FadeOutEnd", "time": 1}, {"name": "FadeOutStart", "time": 0}],
       "transitions": [{"to": "Sleep", "hasExitTime": true, "exitTime": 1}]},
      {"name": "Fast", "length": 1, "loop": true,
       "transitions": [{"to": "Sleep", "conditions": [{"parameter": "Speed", "mode": "Less", "threshold": 1}]}]}],
    "anyStateTransitions": [
      {"to": "Fast", "conditions": [{"parameter": "Speed", "mode": "Greater", "threshold": 2},
                                    {"parameter": "Awake", "mode": "If"}]}]},
   {"name": "Face", "states": [
      {"name": "Still", "length": 1, "loop": true},
      {"name": "Blink", "length": 0.5,
       "transitions": [{"to": "Still", "hasExitTime": true, "exitTime": 1}]}],
    "anyStateTransitions": [{"to": "Blink", "conditions": [{"parameter": "VortexTrigger"}]}]}]})";

// Frames of exactly 0.25 s; one object with an animator playing HAND and an event recorder.
struct AnimatorFixture : ::testing::Test {
    static constexpr double FRAME = 0.25;
    Testing::TempFolder folder{"velmora-anim"};
    CaptureSink log;
    std::unique_ptr<AssetDatabase> database;
    World world;
    GameObject* object = nullptr;
    Animator* animator = nullptr;
    EventRecorder* recorder = nullptr;

    AnimatorFixture() {
        folder.Write("assets/Hand.asset.json", HAND);
        database = std::make_unique<AssetDatabase>(folder.Path());
        world.GetClock().frameTime = FRAME;
        object = world.CreateGameObject("Hand");
        recorder = object->AddComponent<EventRecorder>();
        animator = object->AddComponent<Animator>();
        animator->SetController(database->Load<AnimatorController>("assets/Hand"));
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Step();
    }
    bool In(const char* name, int layer = 0) const { return animator->GetCurrentAnimatorStateInfo(layer).IsName(name); }
    float Normalized(int layer = 0) const { return animator->GetCurrentAnimatorStateInfo(layer).normalizedTime; }
};

}  // namespace

TEST(AnimatorHash, IsTheCrc32OfTheNameAsASignedNumber) {
    static_assert(Animator::StringToHash("123456789") == static_cast<int>(0xCBF43926u));
    EXPECT_EQ(Animator::StringToHash(""), 0);
    EXPECT_NE(Animator::StringToHash("Base.FadeIn"), Animator::StringToHash("FadeIn"));
}

TEST_F(AnimatorFixture, StartsInTheDefaultStatesAndPlayJumpsByFullOrShortName) {
    ASSERT_EQ(animator->LayerCount(), 2);
    EXPECT_TRUE(In("Base.Sleep"));
    EXPECT_TRUE(In("Sleep"));
    EXPECT_FALSE(In("Face.Sleep"));
    EXPECT_TRUE(In("Face.Still", 1)) << "a layer without defaultState starts in its first state";
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).fullPathHash, Animator::StringToHash("Base.Sleep"));
    EXPECT_EQ(animator->GetLayerIndex("Face"), 1);

    animator->Play("Base.FadeIn");
    EXPECT_TRUE(In("FadeIn")) << "Play takes effect at once";
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).length, 1.0f);
    Frames(2);
    EXPECT_FLOAT_EQ(Normalized(), 0.5f);
    animator->Play("FadeIn", 0, 0.25f);
    EXPECT_FLOAT_EQ(Normalized(), 0.25f) << "a state already playing restarts at the given time";
    animator->Play(Animator::StringToHash("Blink"));
    EXPECT_TRUE(In("Blink", 1)) << "layer -1: the first layer that has the state";
    EXPECT_TRUE(In("FadeIn", 0));

    animator->Play("Nowhere");
    animator->Play("Still", 0);
    EXPECT_TRUE(In("FadeIn"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "has no state 'Nowhere'"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "has no state 'Still' in layer 0"));
    EXPECT_FALSE(animator->GetCurrentAnimatorStateInfo(5).IsName("Sleep"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "there is no layer 5"));
}

TEST_F(AnimatorFixture, ATriggerStartsOneTransitionAndIsConsumedByIt) {
    // Both layers wait for VortexTrigger (Idle -> Vortex, and Face's any-state -> Blink): layers go
    // in order, so the base layer takes it and the face never sees it.
    animator->Play("Base.Idle");
    animator->SetTrigger("VortexTrigger");
    EXPECT_TRUE(animator->GetBool("VortexTrigger")) << "a trigger reads as a bool";
    Frames(1);
    EXPECT_TRUE(In("Vortex"));
    EXPECT_TRUE(In("Still", 1));
    EXPECT_FALSE(animator->GetBool("VortexTrigger"));
    Frames(8);
    EXPECT_TRUE(In("Vortex")) << "a consumed trigger starts nothing more";
    EXPECT_TRUE(In("Still", 1));

    // Asleep, the base layer does not wait for it: the face takes it, once.
    animator->Play("Base.Sleep");
    animator->SetTrigger("VortexTrigger");
    Frames(1);
    EXPECT_TRUE(In("Sleep"));
    EXPECT_TRUE(In("Face.Blink", 1));
    Frames(2);
    EXPECT_TRUE(In("Face.Still", 1)) << "Blink ran out and the trigger did not start it again";
}

TEST_F(AnimatorFixture, DuringATransitionTheCurrentStateIsTheDestination) {
    animator->Play("Base.FadeIn");
    animator->SetTrigger(Animator::StringToHash("VortexTrigger"));
    Frames(1);
    // The trigger reached the base layer first: Vortex, over half a second.
    EXPECT_TRUE(In("Base.Vortex"));
    EXPECT_TRUE(animator->IsInTransition(0));
    AnimatorTransitionInfo t = animator->GetAnimatorTransitionInfo(0);
    EXPECT_EQ(t.sourceFullPathHash, Animator::StringToHash("Base.FadeIn"));
    EXPECT_FLOAT_EQ(t.duration, 0.5f);
    EXPECT_FLOAT_EQ(t.normalizedTime, 0.0f);
    EXPECT_FLOAT_EQ(Normalized(), 0.0f) << "the destination starts at its offset";
    Frames(1);
    EXPECT_TRUE(animator->IsInTransition(0));
    EXPECT_FLOAT_EQ(animator->GetAnimatorTransitionInfo(0).normalizedTime, 0.5f);
    EXPECT_FLOAT_EQ(Normalized(), 0.125f);
    Frames(1);
    EXPECT_FALSE(animator->IsInTransition(0));
    EXPECT_EQ(animator->GetAnimatorTransitionInfo(0).sourceFullPathHash, 0);
    EXPECT_TRUE(In("Vortex"));

    // Play cuts a transition short.
    animator->Play("Base.FadeIn");
    animator->SetTrigger("VortexTrigger");
    Frames(1);
    ASSERT_TRUE(animator->IsInTransition(0));
    animator->Play("Base.Sleep");
    EXPECT_FALSE(animator->IsInTransition(0));
    EXPECT_TRUE(In("Sleep"));
}

TEST_F(AnimatorFixture, ExitTimesWaitForTheStateAndInALoopForTheEndOfTheLoopUnderWay) {
    // Non-looping: FadeIn (1 s) goes on to Idle in the frame its time reaches 1.
    animator->Play("Base.FadeIn");
    Frames(3);
    EXPECT_TRUE(In("FadeIn"));
    Frames(1);
    EXPECT_TRUE(In("Idle"));

    // Looping: Vortex (2 s loop) leaves for FadeOut at the end of the loop in which the trigger
    // came, not at once (its normalised time passed 1 long ago) and not before the trigger.
    animator->Play("Base.Vortex");
    Frames(8);  // 2.0 s: the first loop point, tried in this very frame without the trigger
    EXPECT_TRUE(In("Vortex"));
    animator->SetTrigger("FadeOutTrigger");
    Frames(7);  // 3.75 s
    EXPECT_TRUE(In("Vortex"));
    EXPECT_TRUE(animator->GetBool("FadeOutTrigger")) << "the trigger waits for the exit point";
    Frames(1);  // 4.0 s: the end of the second loop
    EXPECT_TRUE(In("FadeOut"));
    EXPECT_FALSE(animator->GetBool("FadeOutTrigger"));

    EXPECT_TRUE(animator->IsInTransition(0));

    // The half-second transition ends; FadeOut (1 s) runs out into Sleep without a transition time.
    Frames(1);
    EXPECT_TRUE(animator->IsInTransition(0));
    Frames(1);
    EXPECT_FALSE(animator->IsInTransition(0));
    EXPECT_TRUE(In("FadeOut"));
    Frames(1);
    EXPECT_TRUE(In("FadeOut"));
    Frames(1);
    EXPECT_TRUE(In("Sleep"));
    EXPECT_FALSE(animator->IsInTransition(0));
}

TEST_F(AnimatorFixture, EventsFireAtTheirTimesInEveryLoopIntoEveryReceiverOfTheObject) {
    auto* second = object->AddComponent<EventRecorder>();
    animator->Play("Base.Vortex");
    Frames(12);  // 3 s of a 2 s loop with an event at 0.5
    EXPECT_EQ(recorder->heard, (std::vector<std::string>{"Swirl@0.5", "Swirl@2.5"}));
    EXPECT_EQ(second->heard, recorder->heard);

    // An event at the entry time fires in the first advance after entering, one at the end in
    // the frame the state's time reaches it.
    recorder->heard.clear();
    animator->Play("Base.FadeOut");
    Frames(4);
    EXPECT_EQ(recorder->heard, (std::vector<std::string>{"FadeOutStart@0.25", "FadeOutEnd@1"}));

    // During a transition the state being left goes on firing its events (Swirl at 2.5 s of
    // Vortex, heard while FadeOut, the current state, is 0.25 s in).
    recorder->heard.clear();
    animator->Play("Base.Vortex", 0, 0.875f);
    animator->SetTrigger("FadeOutTrigger");
    Frames(1);
    ASSERT_TRUE(animator->IsInTransition(0));
    Frames(2);
    EXPECT_EQ(recorder->heard, (std::vector<std::string>{"FadeOutStart@0.25", "Swirl@0.25"}));
}

TEST_F(AnimatorFixture, AReceiverThatChangesTheStateStopsTheRestOfThatStatesEvents) {
    animator->Play("Base.FadeOut");
    recorder->onEvent = [&](std::string_view name) {
        if (name == "FadeOutStart") animator->Play("Base.Idle");
    };
    Frames(8);
    EXPECT_EQ(recorder->heard, (std::vector<std::string>{"FadeOutStart@0.25"}));
    EXPECT_TRUE(In("Idle"));

    // A receiver that destroys the animator's object at once ends the advance there.
    recorder->onEvent = nullptr;
    object->AddComponent<SelfDestroyer>();
    animator->Play("Base.Vortex");
    Frames(3);
    EXPECT_EQ(world.Find("Hand"), nullptr);
}

TEST_F(AnimatorFixture, ParametersByNameAndIdDriveConditionsAndWrongUseIsAWarning) {
    EXPECT_FLOAT_EQ(animator->GetFloat("Speed"), 0.5f) << "parameters start at their defaults";
    EXPECT_TRUE(animator->GetBool("Awake"));
    animator->SetFloat(Animator::StringToHash("Speed"), 3.0f);
    Frames(1);
    EXPECT_TRUE(In("Fast")) << "an any-state transition with two conditions";
    Frames(4);
    EXPECT_TRUE(In("Fast")) << "an any-state transition does not restart its own destination";
    animator->SetFloat("Speed", 0.5f);
    Frames(1);
    EXPECT_TRUE(In("Sleep"));
    animator->SetBool("Awake", false);
    animator->SetFloat("Speed", 3.0f);
    Frames(2);
    EXPECT_TRUE(In("Sleep")) << "every condition must hold";

    animator->SetInteger("Count", 4);
    EXPECT_EQ(animator->GetInteger(Animator::StringToHash("Count")), 4);
    EXPECT_FALSE(log.Contains(LogLevel::Warning, "Animator"));
    animator->SetFloat("Missing", 1.0f);
    animator->SetTrigger("Speed");
    EXPECT_EQ(animator->GetInteger("Speed"), 0);
    EXPECT_FLOAT_EQ(animator->GetFloat("Speed"), 3.0f) << "a wrong setter changes nothing";
    EXPECT_TRUE(
        log.Contains(LogLevel::Warning, "Animator on 'Hand': the controller 'Hand' has no parameter 'Missing'"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "the parameter 'Speed' is a Float, not a Trigger"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "the parameter 'Speed' is a Float, not an Int"));
}

TEST_F(AnimatorFixture, StandsStillWhileDisabledOrAtTimeScaleZeroAndFollowsItsSpeed) {
    animator->Play("Base.FadeIn");
    animator->SetEnabled(false);
    Frames(8);
    EXPECT_TRUE(In("FadeIn"));
    EXPECT_FLOAT_EQ(Normalized(), 0.0f);
    animator->SetEnabled(true);
    world.GetClock().SetTimeScale(0.0f);
    animator->SetTrigger("VortexTrigger");
    Frames(4);
    EXPECT_TRUE(In("Vortex")) << "transitions on parameters still start at time scale 0";
    EXPECT_TRUE(animator->IsInTransition(0)) << "but the transition's time stands still";
    world.GetClock().SetTimeScale(1.0f);
    animator->speed = 2.0f;
    animator->Play("Base.FadeIn");
    Frames(1);
    EXPECT_FLOAT_EQ(Normalized(), 0.5f);
}

TEST(AnimatorController, ProblemsNameTheFileAndThePlaceAndTheRestIsKept) {
    Testing::TempFolder folder{"velmora-anim"};
    folder.Write("assets/Bad.asset.json", R"({"type": "AnimatorController",
     "parameters": [{"name": "Go", "type": "Trigger"}, {"name": "Go", "type": "Bool"}, {"name": "Level"}],
     "layers": [{"name": "Base", "defaultState": "Nope",
       "states": [
         {"name": "A", "length": 0, "events": [{"name": "Late", "time": 5}, {"name": "", "time": 0}],
          "transitions": [
            {"to": "Idel", "conditions": [{"parameter": "Go"}]},
            {"to": "B", "conditions": [{"parameter": "Go", "mode": "Greater"}]},
            {"to": "B", "conditions": [{"parameter": "Level", "mode": "If"}]},
            {"to": "B", "conditions": [{"parameter": "Stop"}]},
            {"to": "B"},
            {"to": "B", "hasExitTime": true, "duration": -1}]},
         {"name": "A"},
         {"name": "B", "length": 2}]},
       {"name": "Empty"}]})");
    AssetDatabase database(folder.Path());
    database.SetLogDiagnostics(false);
    ContentDiagnostics diagnostics;
    auto* c = database.Load<AnimatorController>("assets/Bad", &diagnostics);
    ASSERT_NE(c, nullptr);
    const std::string file = "assets/Bad.asset.json: ";
    for (const char* expected :
         {"/parameters/1: the parameter 'Go' is listed twice (first at /parameters/0); it is left out",
          "/layers/0/states/0/length: expected a length in seconds above 0, got 0; 1 is used",
          "/layers/0/states/0/events/0/time: expected a time within the state's length (0 to 1), got 5; 1 is used",
          "/layers/0/states/0/events/1/name: an event needs a name; it is left out",
          "/layers/0/states/1/name: the state 'A' is listed twice in the layer; it is left out",
          "/layers/0/defaultState: the layer has no state 'Nope'; its first state 'A' is used",
          "/layers/0/states/0/transitions/0/to: the layer has no state 'Idel'; the transition is left out",
          "/layers/0/states/0/transitions/1/conditions/0/mode: the Trigger parameter 'Go' takes If, not Greater",
          "/layers/0/states/0/transitions/2/conditions/0/mode: the Float parameter 'Level' takes Greater or Less, not "
          "If",
          "/layers/0/states/0/transitions/3/conditions/0/parameter: the controller has no parameter 'Stop'",
          "/layers/0/states/0/transitions/4: a transition needs an exit time or a condition",
          "/layers/0/states/0/transitions/5/duration: expected a duration in seconds of 0 or more, got -1; 0 is used",
          "/layers/1/states: the layer has no states; it plays nothing"}) {
        bool found = false;
        for (const Diagnostic& d : diagnostics.All()) found = found || d.ToString().starts_with(file + expected);
        EXPECT_TRUE(found) << "missing: " << file << expected;
    }
    // What is kept plays: states A and B, the one good transition, the event moved to the end.
    ASSERT_EQ(c->parameters.size(), 2u);
    ASSERT_EQ(c->layers[0].states.size(), 2u);
    ASSERT_EQ(c->layers[0].states[0].transitions.size(), 1u);
    EXPECT_EQ(c->layers[0].states[0].events.size(), 1u);
    World world;
    world.GetClock().frameTime = 0.5;
    auto* animator = world.CreateGameObject("Thing")->AddComponent<Animator>();
    animator->SetController(c);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Base.A"));
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(1).fullPathHash, 0) << "an empty layer plays nothing";
    world.Step();
    world.Step();
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("B"));
}
