/*
 * Tests the rules for changing states in a machine that holds another machine as one of its
 * states. States record their init, enter and exit calls in one trace, which gives the exact order
 * of a change, including changes asked for while a state is still being entered. A request goes to
 * the machine that holds the state; a key unknown there passes up to the parent, and the top level
 * refuses what it does not know either. The last tests destroy the machine or a state while it is
 * in use.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/flow/ApplicationStates.h"
#include "core/flow/FSM.h"
#include "core/flow/SubFSM.h"
#include "platform/base/Log.h"
#include "platform/scene/World.h"
#include "tests/core/TraceStates.h"

using namespace Velmora;
using CoreTesting::ComponentTraceState;
using CoreTesting::PlainState;
using CoreTesting::Trace;

namespace {

std::string Key(ApplicationStates s) { return ToString(s); }

// Top level: Init (0) and Menu (1) as components, the play-chapter sub-machine (2) holding
// Episode (3) and Next (4).
struct FSMTest : ::testing::Test {
    Trace trace;  // outlives the world, whose teardown still exits states
    Engine::World world;
    FSM* fsm = nullptr;
    ComponentTraceState* init = nullptr;
    ComponentTraceState* menu = nullptr;
    // This and the two pointers below refer to objects whose ownership passes to the machines
    // during SetUp. They stay usable as long as the machine component lives.
    SubFSM* sub = nullptr;
    PlainState* episode = nullptr;
    PlainState* next = nullptr;

    void SetUp() override {
        // Fixes the length of a frame, so the update tests can expect exactly 0.1f.
        world.GetClock().frameTime = 0.1;
        fsm = world.CreateGameObject("App")->AddComponent<FSM>();
        init = world.CreateGameObject("Init")->AddComponent<ComponentTraceState>("Init", trace);
        menu = world.CreateGameObject("Menu")->AddComponent<ComponentTraceState>("Menu", trace);
        fsm->AddState(Key(ApplicationStates::InitializationState), init);
        fsm->AddState(Key(ApplicationStates::MenuState), menu);
        auto subMachine = std::make_unique<SubFSM>();
        sub = subMachine.get();
        auto e = std::make_unique<PlainState>("Episode", trace);
        episode = e.get();
        auto n = std::make_unique<PlainState>("Next", trace);
        next = n.get();
        sub->AddState(Key(ApplicationStates::InitializeEpisodeState), std::move(e));
        sub->AddState(Key(ApplicationStates::LoadNextSceneAssetsState), std::move(n));
        sub->SetStartState(Key(ApplicationStates::InitializeEpisodeState));
        fsm->AddState(Key(ApplicationStates::PlayChapterState), std::move(subMachine));
        fsm->SetStartState(Key(ApplicationStates::InitializationState));
    }

    // Clears the trace after Init, so a test sees the changes it makes and not the init calls or
    // the first enter.
    void Start() {
        fsm->Init();
        trace.clear();
    }
};

}  // namespace

TEST_F(FSMTest, NothingTicksBeforeInitThenStatesInitInOrderStartIsEnteredAndFramesPassDown) {
    // Frames run before Init must not reach the states, even though the component already exists
    // in the world.
    world.Step();
    world.Step();
    EXPECT_FALSE(fsm->IsEnabled());
    EXPECT_TRUE(init->updates.empty());
    EXPECT_TRUE(trace.empty());

    fsm->Init();
    EXPECT_EQ(trace, (Trace{"Init.init", "Menu.init", "Episode.init", "Next.init", "Init.enter"}));
    EXPECT_TRUE(fsm->IsEnabled());
    EXPECT_EQ(fsm->CurrentState(), init);

    world.Step();
    EXPECT_EQ(init->updates, (std::vector<float>{0.1f}));

    init->Request("PlayChapterState");
    world.Step();
    // Still one update from the earlier frame: after the change the frame goes to the nested state
    // and no longer to the one that was left.
    EXPECT_EQ(init->updates.size(), 1u);
    EXPECT_EQ(episode->updates, (std::vector<float>{0.1f})) << "the sub-machine passes the frame to its state";
}

TEST_F(FSMTest, ChangeRequestedInsideOnStateEnterCompletesBeforeThatEnterReturns) {
    init->onEnter = [this] { init->Request("MenuState"); };
    fsm->Init();
    // The whole change to Menu runs inside Init's enter, so the line written after the callback
    // comes last, when another state is already current.
    EXPECT_EQ(trace, (Trace{"Init.init", "Menu.init", "Episode.init", "Next.init", "Init.enter", "Init.exit",
                            "Menu.enter", "Init.enter-returned"}));
    EXPECT_EQ(fsm->CurrentState(), menu);
}

TEST_F(FSMTest, NestedStateLeavingTheSubMachineFromItsEnterIsExitedFirst) {
    Start();
    episode->onEnter = [this] { episode->Request("MenuState"); };
    init->Request("PlayChapterState");
    // Episode is exited although its own enter has not returned yet. The top level leaves the
    // sub-machine, which passes the exit down before Menu is entered.
    EXPECT_EQ(trace, (Trace{"Init.exit", "Episode.enter", "Episode.exit", "Menu.enter", "Episode.enter-returned"}));
    EXPECT_EQ(fsm->CurrentState(), menu);
    EXPECT_EQ(sub->CurrentState(), nullptr);
}

TEST_F(FSMTest, RequestFromNestedStatePassesUpAndReenteringStartsAtTheStartStateWithoutAnExit) {
    Start();
    init->Request("PlayChapterState");
    // The sub-machine knows this key, so it makes the change itself and the top level stays where
    // it is.
    episode->Request(Key(ApplicationStates::LoadNextSceneAssetsState));
    EXPECT_EQ(trace, (Trace{"Init.exit", "Episode.enter", "Episode.exit", "Next.enter"}));
    trace.clear();

    next->Request("MenuState");
    EXPECT_EQ(trace, (Trace{"Next.exit", "Menu.enter"}));
    EXPECT_EQ(fsm->CurrentState(), menu);
    EXPECT_EQ(sub->CurrentState(), nullptr) << "a left sub-machine forgets its state";
    trace.clear();

    menu->Request("PlayChapterState");
    // No Next.exit appears: Next was exited when the sub-machine was left, and entering again
    // begins at the start state, not at the last one used.
    EXPECT_EQ(trace, (Trace{"Menu.exit", "Episode.enter"}));
    EXPECT_EQ(sub->CurrentState(), episode);
}

TEST_F(FSMTest, StateRequestingItsOwnKeyExitsAndReentersItself) {
    Start();
    init->Request("InitializationState");
    EXPECT_EQ(trace, (Trace{"Init.exit", "Init.enter"}));
    init->Request("PlayChapterState");
    trace.clear();
    episode->Request(Key(ApplicationStates::InitializeEpisodeState));
    // The nested machine restarts its own state, and the top level is not touched by it.
    EXPECT_EQ(trace, (Trace{"Episode.exit", "Episode.enter"}));
    EXPECT_EQ(fsm->CurrentState(), sub);
}

TEST_F(FSMTest, UnregisteredKeysAreRefusedWithTheirNameAndNothingChanges) {
    struct Case {
        bool nested;
        std::string key;
    };
    const std::vector<Case> cases = {
        {false, "Bogus"},    {false, ""},  // what an unsupported pipeline requests
        {true, "Bogus"},     {true, Key(ApplicationStates::LoadNextSceneState)},  // a nested key this sub-machine lacks
        {true, "menustate"},                                                      // keys are exact
    };
    Start();
    init->Request("PlayChapterState");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        trace.clear();
        Engine::CaptureSink log;
        // Covers both ways in: a request raised by the nested state, and a direct call on the
        // sub-machine. Either way the key passes up and must give one error, not one per level.
        if (c.nested) episode->Request(c.key);
        else sub->ChangeState(c.key);
        EXPECT_EQ(log.Messages(Engine::LogLevel::Error), (std::vector<std::string>{"Invalid state name: " + c.key}));
        EXPECT_TRUE(trace.empty());
        EXPECT_EQ(fsm->CurrentState(), sub);
        EXPECT_EQ(sub->CurrentState(), episode);
    }
}

TEST_F(FSMTest, InactiveSubMachineStillChangesOnItsOwnKeys) {
    Start();
    init->Request("MenuState");
    trace.clear();
    // A listener of the sub-machine subscribed for the whole run asks while the menu is active.
    next->Request(Key(ApplicationStates::LoadNextSceneAssetsState));
    // There is no exit line, because the sub-machine had no current state. It changes on its own
    // while the top level stays in the menu.
    EXPECT_EQ(trace, (Trace{"Next.enter"}));
    EXPECT_EQ(fsm->CurrentState(), menu);
    EXPECT_EQ(sub->CurrentState(), next);
}

TEST_F(FSMTest, KeyRegisteredTwiceIsRefusedAndTheFirstStateStays) {
    ComponentTraceState* other = world.CreateGameObject("Other")->AddComponent<ComponentTraceState>("Other", trace);
    Engine::CaptureSink log;
    // The refusal shows in the return value as well as in the log, and it leaves the first state
    // under the key.
    EXPECT_FALSE(fsm->AddState("InitializationState", other));
    EXPECT_EQ(log.Messages(Engine::LogLevel::Error),
              (std::vector<std::string>{"A state is already registered under the key InitializationState"}));
    fsm->Init();
    EXPECT_EQ(fsm->CurrentState(), init);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "Other.init"), 0);
}

TEST_F(FSMTest, DestroyingTheMachineExitsTheActiveStateDownToTheNestedOne) {
    Start();
    init->Request("PlayChapterState");
    trace.clear();
    world.Destroy(fsm->GetGameObject());
    world.Step();
    // Init and Menu have been left or not entered, so Episode is the one state to exit, reached
    // through the sub-machine.
    EXPECT_EQ(trace, (Trace{"Episode.exit"}));
}

TEST_F(FSMTest, DestroyedComponentStateIsNeitherExitedNorEntered) {
    Start();
    init->Request("MenuState");
    world.Destroy(menu->GetGameObject());
    world.Step();
    trace.clear();
    Engine::CaptureSink log;
    // Init is not the current state here, yet its request is still heard. The current one, Menu,
    // is already destroyed and so must not be exited.
    init->Request("MenuState");  // its key now names nothing alive
    EXPECT_EQ(log.Messages(Engine::LogLevel::Error), (std::vector<std::string>{"Invalid state name: MenuState"}));
    world.Destroy(fsm->GetGameObject());
    world.Step();
    // Destroying the machine tries to leave its current state, which is gone, so no exit is
    // recorded.
    EXPECT_TRUE(trace.empty());
}
