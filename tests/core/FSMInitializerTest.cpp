/*
 * Tests how a state machine is put together from authored references: which keys the top level and
 * the nested play chapter receive, for which pipeline, and what is logged when a piece is absent.
 * The play-chapter states come from a function registered per pipeline, and the tests either
 * install their own, which adds traced states, or leave the default in place to look at the real
 * episode states. Init does the assembly and also starts the machine, so references and functions
 * must be set before it is called. One test loads the initializer from a scene file instead of
 * creating it in code.
 */
#include <gtest/gtest.h>

#include "tests/support/TempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "content/AddressableAsset.h"
#include "core/flow/ApplicationStates.h"
#include "core/flow/EpisodeStates/EditorInitializeEpisodeState.h"
#include "core/flow/EpisodeStates/InitializeEpisodeState.h"
#include "core/flow/EpisodeStates/JumpToMenuState.h"
#include "core/flow/EpisodeStates/JumpToSceneState.h"
#include "core/flow/EpisodeStates/LoadNextSceneAssetsState.h"
#include "core/flow/EpisodeStates/UnloadPreviousSceneState.h"
#include "core/flow/FSM.h"
#include "core/flow/FSMInitializer.h"
#include "core/flow/RoutinesStarter.h"
#include "core/flow/SubFSM.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/assets/SceneLoader.h"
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

struct AssetsFolder : Testing::TempFolder {
    AssetsFolder() : Testing::TempFolder("velmora-fsm") {}
};

struct FSMInitializerTest : ::testing::Test {
    Trace trace;  // outlives the world, whose teardown still exits states
    Engine::World world;
    Engine::GameObject* machine = nullptr;
    FSM* fsm = nullptr;
    FSMInitializer* initializer = nullptr;
    ComponentTraceState* init = nullptr;
    ComponentTraceState* menu = nullptr;
    // Gets one entry per call of an installed function, so its size tells how many ran. The
    // pointers are just counted, since a context need not outlive the call that passed it.
    std::vector<PlayChapterBuildContext*> builds;
    RoutinesStarter* routinesHost = nullptr;
    // Owned by the play-chapter machine once Init has run the installed function, and null before
    // that.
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
    // The registered functions are held statically and capture this fixture, so they are replaced
    // with null before it is destroyed.
    void TearDown() override {
        FSMInitializer::SetPlayChapterStates(Pipeline::BuildPipeline, nullptr);
        FSMInitializer::SetPlayChapterStates(Pipeline::EditorPipeline, nullptr);
    }

    // A pipeline's play-chapter states: the episode start under key 3, plus key 4 for the build.
    void Provide(Pipeline pipeline, const std::string& episodeName, bool withNext) {
        // Copies episodeName and withNext into the function, because it runs later, inside Init,
        // when the arguments of Provide are gone. The fixture itself is captured by pointer.
        FSMInitializer::SetPlayChapterStates(pipeline, [=, this](PlayChapterBuildContext& context) {
            builds.push_back(&context);
            routinesHost = &context.routinesStarter;
            EXPECT_EQ(&context.initializer, initializer);
            auto e = std::make_unique<PlainState>(episodeName, trace);
            // The raw pointer is taken before the move below leaves e empty.
            episode = e.get();
            context.playChapter.AddState(Key(ApplicationStates::InitializeEpisodeState), std::move(e));
            if (withNext)
                context.playChapter.AddState(Key(ApplicationStates::LoadNextSceneAssetsState),
                                             std::make_unique<PlainState>("Next", trace));
        });
    }

    // Lists the keys in the order ForEach visits them. The tests compare whole lists, so an extra
    // key or a changed order fails as much as a key left out.
    static std::vector<std::string> Keys(const SubFSM& machine) {
        std::vector<std::string> keys;
        machine.States().ForEach([&](const std::string& key, IState&) { keys.push_back(key); });
        return keys;
    }
    std::vector<std::string> TopKeys() const {
        std::vector<std::string> keys;
        fsm->States().ForEach([&](const std::string& key, IState&) { keys.push_back(key); });
        return keys;
    }
};

}  // namespace

// Installs functions for both pipelines and checks that Init without an argument calls just the
// one for the build, once.
TEST_F(FSMInitializerTest, BuildsTheThreeTopStatesWithThePipelinesPlayChapterAndStartsInInitialization) {
    Provide(Pipeline::BuildPipeline, "Episode", true);
    Provide(Pipeline::EditorPipeline, "EditorEpisode", false);
    Provide(Pipeline::BuildPipeline, "Episode", true);  // installing again replaces
    initializer->Init();                                // this build plays the build pipeline

    // Three installs lead to one call: the second build function took the place of the first, and
    // the editor's was not consulted.
    EXPECT_EQ(builds.size(), 1u);
    EXPECT_EQ(TopKeys(), (std::vector<std::string>{"InitializationState", "MenuState", "PlayChapterState"}));
    EXPECT_EQ(machine->GetComponent<RoutinesStarter>(), routinesHost)
        << "the routine host lives on the machine's object";
    // All states are initialized before one is entered, and the nested ones are initialized in
    // their parent's turn, so Episode and Next come after Menu and before Init.enter.
    EXPECT_EQ(trace, (Trace{"Init.init", "Menu.init", "Episode.init", "Next.init", "Init.enter"}));
    EXPECT_EQ(fsm->CurrentState(), init);
    EXPECT_TRUE(fsm->IsEnabled());

    trace.clear();
    init->Request("PlayChapterState");
    EXPECT_EQ(trace, (Trace{"Init.exit", "Episode.enter"})) << "entering the play chapter enters key 3";
}

// The editor chapter has one state. A request for a key it lacks goes up to the top level, which
// lacks it too and refuses it with a single error.
TEST_F(FSMInitializerTest, EditorPipelineHoldsOnlyItsEpisodeStartAndOtherNestedKeysPassUpAsInvalid) {
    Provide(Pipeline::BuildPipeline, "Episode", true);
    Provide(Pipeline::EditorPipeline, "EditorEpisode", false);
    initializer->Init(Pipeline::EditorPipeline);
    init->Request("PlayChapterState");
    EXPECT_EQ(trace.back(), "EditorEpisode.enter");

    trace.clear();
    Engine::CaptureSink log;
    episode->Request(Key(ApplicationStates::LoadNextSceneAssetsState));
    EXPECT_EQ(log.Messages(LogLevel::Error),
              (std::vector<std::string>{"Invalid state name: LoadNextSceneAssetsState"}));
    // A refused request exits nothing and enters nothing.
    EXPECT_TRUE(trace.empty());
}

// No function is installed here, so both machines get the pipelines' own episode states.
TEST_F(FSMInitializerTest, EachPipelineGetsItsOwnEpisodeStatesUnderTheirKeys) {
    // Two null references are enough, because the test looks at how many entries are handed over
    // and not at what they name.
    initializer->editorAssetsToLoad = {nullptr, nullptr};
    initializer->Init();
    // Find gives the general state type. The cast yields null for an absent key and for a state of
    // another type, and the assertion then stops the test before the pointer is used.
    auto* playChapter = dynamic_cast<SubFSM*>(fsm->States().Find("PlayChapterState"));
    ASSERT_NE(playChapter, nullptr);
    EXPECT_EQ(Keys(*playChapter),
              (std::vector<std::string>{"InitializeEpisodeState", "LoadNextSceneAssetsState", "LoadNextSceneState",
                                        "ShutdownCurrentSceneState", "InitializeSceneState", "UnloadPreviousSceneState",
                                        "JumpToSceneState", "UnloadEverythingState", "JumpToMenuState"}));
    EXPECT_EQ(playChapter->StartState(), "InitializeEpisodeState");
    auto* episodeStart = dynamic_cast<InitializeEpisodeState*>(playChapter->States().Find("InitializeEpisodeState"));
    ASSERT_NE(episodeStart, nullptr);
    EXPECT_EQ(episodeStart->routinesStarter.Get(), machine->GetComponent<RoutinesStarter>());
    auto* cycleStart = dynamic_cast<LoadNextSceneAssetsState*>(playChapter->States().Find("LoadNextSceneAssetsState"));
    auto* unload = dynamic_cast<UnloadPreviousSceneState*>(playChapter->States().Find("UnloadPreviousSceneState"));
    ASSERT_TRUE(cycleStart && unload);
    // The states must share one tracker, because a scene change made through one state has to be
    // seen by the others.
    EXPECT_EQ(episodeStart->sceneTracker, cycleStart->sceneTracker) << "one tracker for the whole cycle";
    EXPECT_EQ(episodeStart->sceneTracker, unload->sceneTracker);
    auto* jump = dynamic_cast<JumpToSceneState*>(playChapter->States().Find("JumpToSceneState"));
    auto* toMenu = dynamic_cast<JumpToMenuState*>(playChapter->States().Find("JumpToMenuState"));
    ASSERT_TRUE(jump && toMenu);
    EXPECT_EQ(jump->sceneTracker, episodeStart->sceneTracker) << "a jump moves the cycle's own tracker";
    EXPECT_EQ(toMenu->sceneTracker, episodeStart->sceneTracker);
    EXPECT_EQ(jump->routinesStarter.Get(), machine->GetComponent<RoutinesStarter>());

    // A second machine on its own object is built for the editor, so its routine host must be the
    // one on that object and not the first machine's.
    Engine::GameObject* editorMachine = world.CreateGameObject("EditorFSM");
    FSM* editorFsm = editorMachine->AddComponent<FSM>();
    auto* editorInitializer = editorMachine->AddComponent<FSMInitializer>();
    editorInitializer->initializationState = init;
    editorInitializer->editorAssetsToLoad = {nullptr, nullptr};
    editorInitializer->Init(Pipeline::EditorPipeline);
    auto* editorChapter = dynamic_cast<SubFSM*>(editorFsm->States().Find("PlayChapterState"));
    ASSERT_NE(editorChapter, nullptr);
    EXPECT_EQ(Keys(*editorChapter), std::vector<std::string>{"InitializeEpisodeState"});
    auto* editorStart =
        dynamic_cast<EditorInitializeEpisodeState*>(editorChapter->States().Find("InitializeEpisodeState"));
    ASSERT_NE(editorStart, nullptr);
    EXPECT_EQ(editorStart->assetsToLoad.size(), 2u) << "the authored list is handed over";
    EXPECT_EQ(editorStart->routinesStarter.Get(), editorMachine->GetComponent<RoutinesStarter>());
}

TEST_F(FSMInitializerTest, WithoutAMenuStateItsKeyIsLeftOutAndSaidSo) {
    // Must be cleared before Init, which reads the reference while it registers the keys.
    initializer->menuState = nullptr;
    Engine::CaptureSink log;
    initializer->Init();
    EXPECT_EQ(TopKeys(), (std::vector<std::string>{"InitializationState", "PlayChapterState"}));
    init->Request("MenuState");
    EXPECT_EQ(fsm->CurrentState(), init) << "the request is refused";
    // Two separate errors: the first comes from Init leaving the key out, the second from the
    // later request for that key.
    EXPECT_EQ(log.Messages(LogLevel::Error),
              (std::vector<std::string>{"No state given for the key MenuState", "Invalid state name: MenuState"}));
}

TEST_F(FSMInitializerTest, EditorAssetsAreAuthoredAsAssetReferences) {
    AssetsFolder folder;
    folder.Write("assets/Streamed/Lantern.asset.json", R"({"type": "SignalAsset"})");
    folder.Write(
        "assets/Editor/Lantern.asset.json",
        R"({"type": "AddressableAsset", "assetName": "Lantern", "assetReference": "assets/Streamed/Lantern"})");
    // The second entry names an asset that is not written to the folder. Loading must keep its
    // place in the list as a null reference, so the count stays two and the first entry is
    // unaffected.
    folder.Write("scenes/Boot.scene.json", R"({"objects": [{"name": "GameFSM", "components": [
        {"type": "FSM"},
        {"type": "FSMInitializer", "editorAssetsToLoad": [{"asset": "assets/Editor/Lantern"}, {"asset": "assets/Editor/Missing"}]}]}]})");
    Engine::AssetDatabase database(folder.Path());
    Engine::World boot;
    Engine::CaptureSink log;
    ASSERT_NE(Engine::SceneLoader::Load(boot, "scenes/Boot"), nullptr);
    auto* loaded = boot.LoadedScenes().front()->GetRootGameObjects().front()->GetComponent<FSMInitializer>();
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(loaded->editorAssetsToLoad.size(), 2u);
    auto* lantern = dynamic_cast<AssetManagement::AddressableAsset*>(loaded->editorAssetsToLoad[0].Get());
    ASSERT_NE(lantern, nullptr);
    EXPECT_EQ(lantern->Name(), "Lantern");
    EXPECT_EQ(lantern->assetReference.key, "assets/Streamed/Lantern");
    EXPECT_EQ(loaded->editorAssetsToLoad[1].Get(), nullptr);
    // The path counts from zero: the first object, its second component, the second entry of the
    // list.
    EXPECT_TRUE(log.Contains(LogLevel::Error, "scenes/Boot.scene.json: /objects/0/components/1/editorAssetsToLoad/1"))
        << "the missing one is reported with its place";
}

TEST_F(FSMInitializerTest, MissingMachineOrStatesAreReported) {
    Provide(Pipeline::BuildPipeline, "Episode", true);
    {
        // This object has an initializer but no machine beside it, so Init reports the object by
        // name and has nothing to build.
        auto* lonely = world.CreateGameObject("Lonely")->AddComponent<FSMInitializer>();
        // Lives in the inner block, so the messages of this part are not mixed with those captured
        // below.
        Engine::CaptureSink log;
        lonely->Init();
        EXPECT_EQ(log.Messages(LogLevel::Error),
                  (std::vector<std::string>{"The object Lonely has no FSM for its FSMInitializer to build"}));
    }
    initializer->initializationState = nullptr;
    Engine::CaptureSink log;
    initializer->Init();
    // The null state is reported and its key left out. Starting the machine then asks for that
    // same key and is refused, which gives the second error.
    EXPECT_EQ(log.Messages(LogLevel::Error), (std::vector<std::string>{"No state given for the key InitializationState",
                                                                       "Invalid state name: InitializationState"}));
    // The machine is left without a current state, and no other state is entered in place of the
    // one that is absent.
    EXPECT_EQ(fsm->CurrentState(), nullptr);
}
