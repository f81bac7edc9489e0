#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/ApplicationStates.h"
#include "core/FSM.h"
#include "core/FSMInitializer.h"
#include "core/RoutinesStarter.h"
#include "core/SubFSM.h"
#include "platform/base/Log.h"
#include "platform/scene/World.h"
#include "tests/core/TraceStates.h"

using namespace Velmora;
using CoreTesting::ComponentTraceState;
using CoreTesting::PlainState;
using CoreTesting::Trace;
using Engine::LogLevel;
using Pipeline = ApplicationSettings::Pipeline;

namespace {

std::string Key(ApplicationStates s) { return ToString(s); }

struct FSMInitializerTest : ::testing::Test {
    Trace trace;  // outlives the world, whose teardown still exits states
    Engine::World world;
    Engine::GameObject* machine = nullptr;
    FSM* fsm = nullptr;
    FSMInitializer* initializer = nullptr;
    ComponentTraceState* init = nullptr;
    ComponentTraceState* menu = nullptr;
    std::vector<PlayChapterBuildContext*> builds;
    RoutinesStarter* routinesHost = nullptr;
    PlainState* episode = nullptr;

    void SetUp() override {
        machine = world.CreateGameObject("GameFSM");
        fsm = machine->AddComponent<FSM>();
        initializer = machine->AddComponent<FSMInitializer>();
        init = world.CreateGameObject("Init")->AddComponent<ComponentTraceState>("Init", trace);
        menu = world.CreateGameObject("Menu")->AddComponent<ComponentTraceState>("Menu", trace);
        initializer->initializationState = init;
        initializer->menuState = menu;
    }
    void TearDown() override {
        FSMInitializer::SetPlayChapterStates(Pipeline::BuildPipeline, nullptr);
        FSMInitializer::SetPlayChapterStates(Pipeline::EditorPipeline, nullptr);
    }

    // A pipeline's play-chapter states: the episode start under key 3, plus key 4 for the build.
    void Provide(Pipeline pipeline, const std::string& episodeName, bool withNext) {
        FSMInitializer::SetPlayChapterStates(pipeline, [=, this](PlayChapterBuildContext& context) {
            builds.push_back(&context);
            routinesHost = &context.routinesStarter;
            EXPECT_EQ(&context.initializer, initializer);
            auto e = std::make_unique<PlainState>(episodeName, trace);
            episode = e.get();
            context.playChapter.AddState(Key(ApplicationStates::InitializeEpisodeState), std::move(e));
            if (withNext)
                context.playChapter.AddState(Key(ApplicationStates::LoadNextSceneAssetsState),
                                             std::make_unique<PlainState>("Next", trace));
        });
    }

    std::vector<std::string> TopKeys() const {
        std::vector<std::string> keys;
        fsm->States().ForEach([&](const std::string& key, IState&) { keys.push_back(key); });
        return keys;
    }
};

}  // namespace

TEST_F(FSMInitializerTest, BuildsTheThreeTopStatesWithThePipelinesPlayChapterAndStartsInInitialization) {
    Provide(Pipeline::BuildPipeline, "Episode", true);
    Provide(Pipeline::EditorPipeline, "EditorEpisode", false);
    Provide(Pipeline::BuildPipeline, "Episode", true);  // installing again replaces
    initializer->Init();  // this build plays the build pipeline

    EXPECT_EQ(builds.size(), 1u);
    EXPECT_EQ(TopKeys(), (std::vector<std::string>{"InitializationState", "MenuState", "PlayChapterState"}));
    EXPECT_EQ(machine->GetComponent<RoutinesStarter>(), routinesHost) << "the routine host lives on the machine's object";
    EXPECT_EQ(trace, (Trace{"Init.init", "Menu.init", "Episode.init", "Next.init", "Init.enter"}));
    EXPECT_EQ(fsm->CurrentState(), init);
    EXPECT_TRUE(fsm->IsEnabled());

    trace.clear();
    init->Request("PlayChapterState");
    EXPECT_EQ(trace, (Trace{"Init.exit", "Episode.enter"})) << "entering the play chapter enters key 3";
}

TEST_F(FSMInitializerTest, EditorPipelineHoldsOnlyItsEpisodeStartAndOtherNestedKeysPassUpAsInvalid) {
    Provide(Pipeline::BuildPipeline, "Episode", true);
    Provide(Pipeline::EditorPipeline, "EditorEpisode", false);
    initializer->Init(Pipeline::EditorPipeline);
    init->Request("PlayChapterState");
    EXPECT_EQ(trace.back(), "EditorEpisode.enter");

    trace.clear();
    Engine::CaptureSink log;
    episode->Request(Key(ApplicationStates::LoadNextSceneAssetsState));
    EXPECT_EQ(log.Messages(LogLevel::Error), (std::vector<std::string>{"Invalid state name: LoadNextSceneAssetsState"}));
    EXPECT_TRUE(trace.empty());
}

TEST_F(FSMInitializerTest, WithoutProvidedStatesThePlayChapterIsEmptyAndEnteringItIsRefused) {
    Engine::CaptureSink log;
    initializer->Init();
    EXPECT_EQ(log.Messages(LogLevel::Warning),
              (std::vector<std::string>{"No play-chapter states are provided for the BuildPipeline"}));
    init->Request("PlayChapterState");
    EXPECT_EQ(log.Messages(LogLevel::Error), (std::vector<std::string>{"Invalid state name: InitializeEpisodeState"}));
}

TEST_F(FSMInitializerTest, MissingMachineOrStatesAreReported) {
    Provide(Pipeline::BuildPipeline, "Episode", true);
    {
        auto* lonely = world.CreateGameObject("Lonely")->AddComponent<FSMInitializer>();
        Engine::CaptureSink log;
        lonely->Init();
        EXPECT_EQ(log.Messages(LogLevel::Error),
                  (std::vector<std::string>{"The object Lonely has no FSM for its FSMInitializer to build"}));
    }
    initializer->initializationState = nullptr;
    Engine::CaptureSink log;
    initializer->Init();
    EXPECT_EQ(log.Messages(LogLevel::Error),
              (std::vector<std::string>{"No state given for the key InitializationState",
                                        "Invalid state name: InitializationState"}));
    EXPECT_EQ(fsm->CurrentState(), nullptr);
}
