// Dwelling in a trigger volume (TriggerEvents), the menu's fake hands that glow with it
// (FakeHandMenuController), and the animator event listener's names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/RunSession.h"
#include "core/MaterialPropertyBlockDictionary.h"
#include "interactivity/AnimatorEventListener.h"
#include "interactivity/FakeHandMenuController.h"
#include "interactivity/InteractivityManager.h"
#include "interactivity/TriggerEvents.h"
#include "platform/base/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/reflect/Registry.h"
#include "platform/render/Shader.h"
#include "platform/scene/World.h"

using namespace Velmora;

// Counts how often its Fire is called (authored events call it).
class Fired : public Engine::Component {
public:
    int count = 0;
    void Fire() { ++count; }
};

namespace {

// Frames of one physics step each (0.02 s).
struct DwellTest : ::testing::Test {
    App::RunSession session{App::RunServices{{}, 0.02, {}}};
    // The order of these members matters: world refers into session, and the subscription in
    // counting needs both world and steps set up before it.
    Engine::World& world = session.World();
    TriggerEvents* dwell = nullptr;
    Engine::BoxCollider* zone = nullptr;
    std::vector<Engine::SphereCollider*> hands;
    int fired = 0;
    int steps = 0;  // physics steps so far
    Engine::EventToken counting = world.onFixedStep.Subscribe([this] { ++steps; });

    DwellTest() {
        Engine::GameObject* go = world.CreateGameObject("Zone");
        zone = go->AddComponent<Engine::BoxCollider>();
        zone->isTrigger = true;
        // Starts off, so that the check after Play can tell Play's switching it on from a volume
        // that was on all along.
        zone->SetEnabled(false);
        dwell = go->AddComponent<TriggerEvents>();
        dwell->colliders = {zone, nullptr};  // a missing entry is skipped
    }
    // The subscribed lambda holds this fixture's address, so it is dropped here, while the
    // session's world and steps still exist.
    ~DwellTest() override { world.onFixedStep.Unsubscribe(counting); }
    Engine::SphereCollider* HandAt(float x) {
        auto* hand = world.CreateGameObject("Hand")->AddComponent<Engine::SphereCollider>();
        hand->GetTransform()->SetPosition({x, 0.0f, 0.0f});
        hand->radius = 0.05f;
        hands.push_back(hand);
        return hand;
    }
    // Physics steps for the dwell of one collider to reach timeToFullyActivate, adding the step
    // time in float as the component does.
    static int StepsToReach(float seconds, int inside) {
        // The sum has to be in float: for 1 s and one collider, 50 steps of 0.02 land right on the
        // limit, and rounding decides whether the 50th step reaches it or one more is needed. A
        // plain division would hide that.
        float timer = 0.0f;
        int n = 0;
        while (timer < seconds) {
            for (int i = 0; i < inside; ++i) timer += 0.02f;
            ++n;
        }
        return n;
    }
    // Takes an absolute count to reach, not a number of steps to add, and returns at once if steps
    // is already there. It runs whole frames, so stopping exactly on the count relies on a frame
    // holding no more than one physics step.
    void StepUntil(int physicsSteps) {
        while (steps < physicsSteps) world.Step();
    }
};

}  // namespace

VELMORA_COMPONENT(Fired);
// The tests hand AddCall the method as the string "Fire"; this registration ties that string to
// Fired::Fire.
VELMORA_METHOD(Fired, Fire);

TEST_F(DwellTest, FiresInTheStepTheDwellReachesItsTimeAndNeverAgain) {
    auto* fired = dwell->GetGameObject()->AddComponent<Fired>();
    dwell->triggerEvents.AddCall(fired, "Fire");
    HandAt(0.0f);
    // The hand is already inside during this step, so a timer still at 0 shows that time in a
    // volume that is off does not count.
    world.Step();
    EXPECT_EQ(dwell->timer, 0.0f) << "its volume is off until the moment plays";
    dwell->Play();
    EXPECT_TRUE(zone->IsEnabled());
    // Read after the step above, so that the dwell is counted from Play.
    const int start = steps;
    const int needed = StepsToReach(1.0f, 1);
    // One step short of the dwell: together with the check one step later this pins the firing to
    // a single step.
    StepUntil(start + needed - 1);
    EXPECT_EQ(fired->count, 0);
    EXPECT_LT(dwell->ActivationCompletion(), 1.0f);
    StepUntil(start + needed);
    EXPECT_EQ(fired->count, 1);
    EXPECT_TRUE(dwell->isFullyActivated);
    EXPECT_GE(dwell->ActivationCompletion(), 1.0f);

    dwell->ShutDown();
    EXPECT_FALSE(zone->IsEnabled());
    dwell->Play();
    // 100 steps are 2 s, twice the dwell, with the hand still inside, so a second firing would
    // have had time to show.
    StepUntil(steps + 100);
    EXPECT_EQ(fired->count, 1) << "once in its life";
    // Completion is the timer divided by the dwell time, which is 1 s here, so the two numbers are
    // equal.
    EXPECT_FLOAT_EQ(dwell->ActivationCompletion(), dwell->timer) << "not clamped, and kept";
}

TEST_F(DwellTest, TwoCollidersInsideDwellTwiceAsFast) {
    auto* fired = dwell->GetGameObject()->AddComponent<Fired>();
    dwell->triggerEvents.AddCall(fired, "Fire");
    HandAt(-0.2f);
    HandAt(0.2f);
    dwell->timeToFullyActivate = 0.5f;
    dwell->Play();
    const int start = steps;
    // Two colliders add 0.04 a step: 12 steps give 0.48, still short of 0.5, and the 13th gives
    // 0.52 and fires.
    StepUntil(start + StepsToReach(0.5f, 2) - 1);
    EXPECT_EQ(fired->count, 0);
    StepUntil(start + StepsToReach(0.5f, 2));
    EXPECT_EQ(fired->count, 1);
}

TEST(FakeHandMenuController, GlowsWithTheZonesCompletionAndFadesWhenTheMomentEnds) {
    App::RunSession session{App::RunServices{{}, 0.25, {}}};
    Engine::World& world = session.World();
    Engine::AnimatorController controller;
    controller.parameters.push_back({"FadeOut", Engine::AnimatorControllerParameterType::Trigger});
    Engine::AnimatorControllerLayer layer;
    layer.name = "Base";
    layer.states.resize(2);
    layer.states[0].name = "Idle";
    // This length sets the fade checked below: 1 s in frames of 0.25 s takes the glow from 3 to 1
    // in four steps of 0.5.
    layer.states[0].length = 1.0f;
    layer.states[0].loop = true;
    layer.states[0].transitions.push_back({"Gone", false, 1.0f, 0.0f, 0.0f, false, {{"FadeOut"}}});
    layer.states[1].name = "Gone";
    controller.layers.push_back(layer);
    controller.Build();

    auto* manager = world.CreateGameObject("Menu")->AddComponent<InteractivityManager>();
    Engine::GameObject* zoneObject = world.CreateGameObject("Zone");
    auto* zone = zoneObject->AddComponent<TriggerEvents>();
    Engine::GameObject* handObject = world.CreateGameObject("MenuHand");
    auto* renderer = handObject->AddComponent<Engine::SkinnedMeshRenderer>();
    auto* animator = handObject->AddComponent<Engine::Animator>();
    animator->SetController(&controller);
    Engine::GameObject* menu = world.CreateGameObject("MenuHands");
    // Kept inactive while the fields are filled, so that the controller becomes active with its
    // zone and animators in place.
    menu->SetActive(false);
    auto* hands = menu->AddComponent<FakeHandMenuController>();
    hands->handTriggerEvent = zone;
    hands->interactiveHandsAnims = {animator};
    menu->SetActive(true);

    const int colorMultiply = Engine::Shader::PropertyToID("_ColorMultiply");
    // What the renderer draws with, and what the shared store holds for it.
    auto value = [&] {
        Engine::MaterialPropertyBlock drawn;
        renderer->GetPropertyBlock(drawn);
        // Every reading makes this comparison too, so a glow written to one of the two places and
        // not the other fails here.
        EXPECT_EQ(drawn.GetFloat(colorMultiply),
                  MaterialPropertyBlockDictionary::GetProp(renderer->GetInstanceID()).GetFloat(colorMultiply));
        return drawn.GetFloat(colorMultiply);
    };
    world.Step();
    EXPECT_FLOAT_EQ(value(), 1.0f);
    // Set by hand: this zone has no colliders and is not played, so the value stays put. Half of
    // the 1 s dwell gives 1 + (3 - 1) * 0.5 = 2.
    zone->timer = 0.5f;  // half the dwell
    world.Step();
    EXPECT_FLOAT_EQ(value(), 2.0f) << "half way through the default range (1, 3)";

    // The checks up to the next Step see what the event does by itself, before the animator has
    // advanced and used up the trigger. The fade sets out from the top of the range, 3, and not
    // from the 2 shown last.
    manager->OnInteractionEnd.Raise();
    EXPECT_TRUE(animator->GetBool("FadeOut"));
    EXPECT_FALSE(hands->canLerpIntensity);
    // Over the length of the state the animator was in (1 s, four frames of 0.25 s): from 3 down
    // to 1, the first step at once.
    EXPECT_FLOAT_EQ(value(), 2.5f);
    world.Step();
    EXPECT_FLOAT_EQ(value(), 2.0f);
    world.Step();
    world.Step();
    EXPECT_FLOAT_EQ(value(), 1.0f);
    world.Step();
    EXPECT_FLOAT_EQ(value(), 1.0f);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Gone"));
    // Gone has no transition that could use up the trigger, so a second hearing would leave
    // FadeOut set.
    manager->OnInteractionEnd.Raise();  // heard once only
    EXPECT_FALSE(animator->GetBool("FadeOut"));
}

TEST(AnimatorEventListener, NamesMatchWhateverTheirLetterCase) {
    App::RunSession session{App::RunServices{{}, 0.25, {}}};
    Engine::World& world = session.World();
    Engine::GameObject* go = world.CreateGameObject("Listener");
    go->SetActive(false);
    auto* listener = go->AddComponent<AnimatorEventListener>();
    auto* fired = go->AddComponent<Fired>();
    listener->events["FadeOutEnd"].AddCall(fired, "Fire");
    listener->events["fadeoutend"].AddCall(fired, "Fire");  // the same name once lower-cased
    // Has to exist before the activation below, which is when the names are lower-cased and the
    // warning is logged.
    Engine::CaptureSink log;
    go->SetActive(true);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, "has the name of another one in lower case"));
    ASSERT_EQ(listener->events.size(), 1u);

    // One call and not two: the calls of entries that clash are not merged.
    listener->TriggerEvent("FADEOUTEND");
    EXPECT_EQ(fired->count, 1);
    // GetEvent makes the entry if there is none, and takes the name in any letter case as
    // TriggerEvent does.
    listener->GetEvent("Other").AddCall(fired, "Fire");
    listener->TriggerEvent("oTHER");
    EXPECT_EQ(fired->count, 2);
    listener->TriggerEvent("Unknown");  // made empty: nothing happens
    EXPECT_EQ(listener->events.count("unknown"), 1u);
    listener->ClearEvents();
    listener->TriggerEvent("other");
    EXPECT_EQ(fired->count, 2);
}
