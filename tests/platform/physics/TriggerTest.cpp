/*
 * Checks which trigger callbacks are sent, to whom and in what order. Recorder components turn the
 * callbacks into strings in a log, and the tests compare the whole log, so a missing, extra or
 * misplaced callback fails. Overlaps are looked for in fixed steps, which is why the frame time is
 * set before stepping. Exits can also come between steps, when a collider is disabled or
 * destroyed, and a log must therefore outlive the world that writes to it.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/physics/ITriggerListener.h"
#include "platform/physics/PhysicsScene.h"
#include "tests/platform/physics/PhysicsTestWorld.h"

namespace Engine {
namespace {

using namespace PhysicsTest;
using Log = std::vector<std::string>;

// Writes "object:Kind(other object)" for every callback it hears.
class Recorder : public Component, public ITriggerListener {
public:
    // Must be set before the first callback, because Rec writes through it without a check.
    Log* log = nullptr;
    // Optional. It runs after the enter has been recorded, so callbacks that it sets off itself
    // come later in the log.
    std::function<void(Collider*)> onEnter;
    void OnTriggerEnter(Collider* other) override {
        Rec("Enter", other);
        if (onEnter) onEnter(other);
    }
    void OnTriggerStay(Collider* other) override { Rec("Stay", other); }
    void OnTriggerExit(Collider* other) override { Rec("Exit", other); }

private:
    void Rec(const char* what, Collider* other) {
        log->push_back(GetGameObject()->GetName() + ":" + what + "(" + other->GetGameObject()->GetName() + ")");
    }
};

struct Triggers : ::testing::Test {
    Log log;  // outlives the world: its teardown ends the pairs still open
    World world;

    // One frame lasts exactly one fixed step, so each call of Step looks for overlaps once.
    Triggers() { world.GetClock().frameTime = Clock::FIXED_DELTA_TIME; }

    // Puts a Recorder on the collider's object and hands the collider back, so the call can wrap
    // an Add helper without losing its type.
    template <class C>
    C* Listened(C* collider) {
        collider->GetGameObject()->template AddComponent<Recorder>()->log = &log;
        return collider;
    }
    // One frame of one fixed step; returns what was heard in it.
    Log Step() {
        // Also drops what was heard since the last step, so callbacks sent between steps do not
        // appear in the result.
        log.clear();
        world.Step();
        return log;
    }
    Log Taken() {
        Log out = log;
        log.clear();
        return out;
    }
};

// The zone was created first, so it is told first in each pair.
TEST_F(Triggers, EnterOnTheFirstOverlappingStepThenStayThenExit) {
    SphereCollider* zone = Listened(AddSphere(world, "zone", {{0, 0, 0}}, 1));
    zone->isTrigger = true;
    CapsuleCollider* hand = Listened(AddCapsule(world, "hand", {{5, 0, 0}}, 0.1f, 1, 1));
    EXPECT_EQ(Step(), Log{});
    hand->GetTransform()->SetPosition({1.05f, 0, 0});  // the capsule's side reaches x = 0.95
    EXPECT_EQ(Step(), (Log{"zone:Enter(hand)", "hand:Enter(zone)"}));
    EXPECT_EQ(Step(), (Log{"zone:Stay(hand)", "hand:Stay(zone)"}));
    // Moving while still overlapping is a stay, not an exit and a new enter.
    hand->GetTransform()->SetPosition({0, 0, 0});
    EXPECT_EQ(Step(), (Log{"zone:Stay(hand)", "hand:Stay(zone)"}));
    // Two objects are told, but they form one pair.
    EXPECT_EQ(PhysicsScene::Find(&world)->TriggerPairCount(), 1u);
    // The hand's height 1 puts its lowest point half a unit below its centre, 0.05 above the top
    // of the zone.
    hand->GetTransform()->SetPosition({0, 1.55f, 0});  // its lowest point at y = 1.05
    EXPECT_EQ(Step(), (Log{"zone:Exit(hand)", "hand:Exit(zone)"}));
    EXPECT_EQ(Step(), Log{});
    EXPECT_EQ(PhysicsScene::Find(&world)->TriggerPairCount(), 0u);
}

// Two fixed steps in one frame give an enter and a stay, not one merged callback. Two frames of
// half a step add up to one step, so the second of them sends the stay.
TEST_F(Triggers, EveryFixedStepOfAFrameCounts) {
    BoxCollider* zone = Listened(AddBox(world, "zone", {{0, 0, 0}}, {2, 2, 2}));
    zone->isTrigger = true;
    Listened(AddBox(world, "hand", {{0.5f, 0.5f, 0.5f}, {0, 45, 0}}));
    world.GetClock().frameTime = 2 * Clock::FIXED_DELTA_TIME;
    EXPECT_EQ(Step(), (Log{"zone:Enter(hand)", "hand:Enter(zone)", "zone:Stay(hand)", "hand:Stay(zone)"}));
    world.GetClock().frameTime = Clock::FIXED_DELTA_TIME / 2;
    EXPECT_EQ(Step(), Log{}) << "no fixed step is due yet";
    EXPECT_EQ(Step(), (Log{"zone:Stay(hand)", "hand:Stay(zone)"}));
}

// One trigger in the pair is enough, and both sides are then told, which makes 2 callbacks. Two
// triggers still form one pair, so the count stays 2 and does not become 4.
TEST_F(Triggers, OnlyPairsWithATriggerAreReported) {
    struct Case {
        bool firstIsTrigger, secondIsTrigger;
        size_t callbacks;
    };
    for (const Case& c : std::vector<Case>{{false, false, 0}, {true, false, 2}, {false, true, 2}, {true, true, 2}}) {
        // Declared before the world so that it is destroyed after it; callbacks sent while the
        // world is torn down still have a log to write to.
        Log heard;
        World w;
        w.GetClock().frameTime = Clock::FIXED_DELTA_TIME;
        SphereCollider* a = AddSphere(w, "a", {{0, 0, 0}}, 1);
        BoxCollider* b = AddBox(w, "b", {{1.2f, 0, 0}});
        a->isTrigger = c.firstIsTrigger;
        b->isTrigger = c.secondIsTrigger;
        a->GetGameObject()->AddComponent<Recorder>()->log = &heard;
        b->GetGameObject()->AddComponent<Recorder>()->log = &heard;
        w.Step();
        EXPECT_EQ(heard.size(), c.callbacks) << c.firstIsTrigger << c.secondIsTrigger;
    }
}

TEST_F(Triggers, CollidersOfOneObjectDoNotTriggerEachOther) {
    BoxCollider* zone = Listened(AddBox(world, "zone", {{0, 0, 0}}, {2, 2, 2}));
    zone->isTrigger = true;
    // The second collider sits at the same spot as the trigger and overlaps it, but shares its
    // object, so no pair is reported.
    zone->GetGameObject()->AddComponent<SphereCollider>();
    EXPECT_EQ(Step(), Log{});
}

// The three shapes all overlap each other. Pairs are ordered by their earlier collider, then by
// their later one: hand-left, hand-right, left-right. When left moves away, both of its exits come
// before the stay of hand-right, although that pair was created before left-right.
TEST_F(Triggers, OrderIsExitsFirstThenPairsInCreationOrder) {
    Listened(AddSphere(world, "hand", {{0, 0, 0}}, 0.25f));
    BoxCollider* left = Listened(AddBox(world, "left", {{-0.4f, 0, 0}}));
    BoxCollider* right = Listened(AddBox(world, "right", {{0.4f, 0, 0}}));
    left->isTrigger = right->isTrigger = true;
    EXPECT_EQ(Step(), (Log{"hand:Enter(left)", "left:Enter(hand)", "hand:Enter(right)", "right:Enter(hand)",
                           "left:Enter(right)", "right:Enter(left)"}));
    left->GetTransform()->SetPosition({-5, 0, 0});
    EXPECT_EQ(Step(), (Log{"hand:Exit(left)", "left:Exit(hand)", "left:Exit(right)", "right:Exit(left)",
                           "hand:Stay(right)", "right:Stay(hand)"}));
}

// Each case takes the hand out of the scene in a different way and brings it back. The exit is
// sent during the call itself, whereas the new enter has to wait for the next fixed step to find
// the overlap.
TEST_F(Triggers, LeavingTheSceneSendsExitAtOnceAndReturningEntersAgain) {
    struct Case {
        std::string name;
        std::function<void(Collider*)> leave, back;
    };
    for (const Case& c : std::vector<Case>{
             {"collider disabled", [](Collider* h) { h->SetEnabled(false); }, [](Collider* h) { h->SetEnabled(true); }},
             {"object deactivated", [](Collider* h) { h->GetGameObject()->SetActive(false); },
              [](Collider* h) { h->GetGameObject()->SetActive(true); }},
             {"parent deactivated", [](Collider* h) { h->GetTransform()->Parent()->GetGameObject()->SetActive(false); },
              [](Collider* h) { h->GetTransform()->Parent()->GetGameObject()->SetActive(true); }},
         }) {
        Log heard;
        World w;
        w.GetClock().frameTime = Clock::FIXED_DELTA_TIME;
        SphereCollider* zone = AddSphere(w, "zone", {{0, 0, 0}}, 1);
        zone->isTrigger = true;
        zone->GetGameObject()->AddComponent<Recorder>()->log = &heard;
        BoxCollider* hand = AddBox(w, "hand", {{0.5f, 0, 0}});
        // The rig gives the third case a parent to deactivate.
        hand->GetTransform()->SetParent(w.CreateGameObject("rig")->GetTransform());
        hand->GetGameObject()->AddComponent<Recorder>()->log = &heard;
        w.Step();
        // Removes the enters of the first step, so the check below sees the exits alone.
        heard.clear();

        c.leave(hand);
        EXPECT_EQ(heard, (Log{"zone:Exit(hand)", "hand:Exit(zone)"})) << c.name << ": sent inside the call";
        heard.clear();
        w.Step();
        EXPECT_EQ(heard, Log{}) << c.name;
        c.back(hand);
        EXPECT_EQ(heard, Log{}) << c.name << ": enters wait for the step";
        w.Step();
        EXPECT_EQ(heard, (Log{"zone:Enter(hand)", "hand:Enter(zone)"})) << c.name;
    }
}

// Destroy acts at the end of the frame, so one log holds the stays of the step followed by the
// exits. The hand and the other box touch at x = 0, but neither is a trigger, so they form no
// reported pair.
TEST_F(Triggers, DestroyingAnObjectOrItsColliderEndsItsPairs) {
    SphereCollider* zone = Listened(AddSphere(world, "zone", {{0, 0, 0}}, 1));
    zone->isTrigger = true;
    BoxCollider* hand = Listened(AddBox(world, "hand", {{0.5f, 0, 0}}));
    BoxCollider* other = Listened(AddBox(world, "other", {{-0.5f, 0, 0}}));
    Step();
    world.Destroy(hand->GetGameObject());
    world.Destroy(other);  // the collider only: its object and listener stay
    EXPECT_EQ(Step(), (Log{"zone:Stay(hand)", "hand:Stay(zone)", "zone:Stay(other)", "other:Stay(zone)",
                           "zone:Exit(hand)", "hand:Exit(zone)", "zone:Exit(other)", "other:Exit(zone)"}))
        << "the step still sees them; the exits come with the destruction at the end of the frame";
    EXPECT_EQ(Step(), Log{});
    EXPECT_EQ(PhysicsScene::Find(&world)->TriggerPairCount(), 0u);
    // The zone is the one collider left.
    EXPECT_EQ(PhysicsScene::Find(&world)->Colliders().size(), 1u);
}

// Disabling the listener does not silence it while its collider stays enabled. The hand has no
// listener on its own object, so a single enter is expected.
TEST_F(Triggers, DisabledListenersStillHearTheirColliders) {
    SphereCollider* zone = Listened(AddSphere(world, "zone", {{0, 0, 0}}, 1));
    zone->isTrigger = true;
    zone->GetComponent<Recorder>()->SetEnabled(false);
    BoxCollider* hand = AddBox(world, "hand", {{0.5f, 0, 0}});
    // A listener on a child of the collider's object is not told.
    world.CreateGameObject("child", nullptr, hand->GetTransform())->AddComponent<Recorder>()->log = &log;
    EXPECT_EQ(Step(), (Log{"zone:Enter(hand)"}));
}

TEST_F(Triggers, CallbacksThatEndThePairNeverSendAnExitBeforeAnEnter) {
    // The zone's first listener ends its pair with the hand on hearing the enter.
    struct Case {
        std::string name;
        // Called from within the enter callback, while the scene is still sending callbacks for
        // that step.
        std::function<void(World&, Collider*)> react;
        // Number of recorders on the zone; with more than one, the pair can end when part of them
        // have been told.
        int zoneListeners;
        Log expected;
    };
    for (const Case& c : std::vector<Case>{
             {"disables the other collider",
              [](World&, Collider*other) { other->SetEnabled(false); },
              2,
              // The zone's second listener hears the enter too, then both hear the exit; the hand
              // had not been told of the enter, so it hears nothing.
              {"zone:Enter(hand)", "zone:Enter(hand)", "zone:Exit(hand)", "zone:Exit(hand)", "zone:Enter(bystander)",
               "zone:Enter(bystander)", "bystander:Enter(zone)"}},
             {"destroys the other object at once",
              [](World&w, Collider*other) { w.DestroyImmediate(other->GetGameObject()); },
              1,
              {"zone:Enter(hand)", "zone:Exit(hand)", "zone:Enter(bystander)", "bystander:Enter(zone)"}},
             {"destroys the other collider at once",
              [](World&w, Collider*other) { w.DestroyImmediate(other); },
              1,
              {"zone:Enter(hand)", "zone:Exit(hand)", "zone:Enter(bystander)", "bystander:Enter(zone)"}},
         }) {
        Log heard;
        World w;
        w.GetClock().frameTime = Clock::FIXED_DELTA_TIME;
        SphereCollider* zone = AddSphere(w, "zone", {{0, 0, 0}}, 1);
        zone->isTrigger = true;
        auto* zoneEars = zone->GetGameObject()->AddComponent<Recorder>();
        zoneEars->log = &heard;
        // Reacts to the hand alone, so the bystander's pair survives and shows that the rest of
        // the step is still carried out.
        zoneEars->onEnter = [&w, react = c.react](Collider* other) {
            if (other->GetGameObject()->GetName() == "hand") react(w, other);
        };
        // Starts at 1 because zoneEars is already the first listener. The added ones only record.
        for (int i = 1; i < c.zoneListeners; ++i) zone->GetGameObject()->AddComponent<Recorder>()->log = &heard;
        // Made before the bystander, so its pair comes first and ends while the bystander's is
        // still waiting.
        BoxCollider* hand = AddBox(w, "hand", {{0.5f, 0, 0}});
        hand->GetGameObject()->AddComponent<Recorder>()->log = &heard;
        auto* bystander = AddBox(w, "bystander", {{-0.5f, 0, 0}});
        bystander->GetGameObject()->AddComponent<Recorder>()->log = &heard;
        w.Step();
        EXPECT_EQ(heard, c.expected) << c.name;
        heard.clear();
        w.Step();
        // One stay for the bystander and one for each listener on the zone: 3 callbacks with two
        // listeners, 2 with one.
        EXPECT_EQ(heard.size(), 1u + c.zoneListeners) << c.name << ": only the bystander's pair stays";
    }
}

}  // namespace
}  // namespace Engine
