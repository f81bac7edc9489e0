/*
 * Tests the start of the application, first as a whole and then step by step. The harness opens a
 * run session over content files written for the test, with a fixed frame length and loads that
 * take one frame, so waits can be counted in frames. The full application wires a manager, a state
 * machine and the initialization state; stepping the world runs the state's queue until the menu
 * or the episode is entered. The step tests call Execute directly, where false means to be called
 * again and true means done. Settings and references must be in place before the first frame.
 */
#include <gtest/gtest.h>

#include "tests/support/TempFolder.h"

#include <ostream>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>
#include "app/RunSession.h"

#include "camera/CameraController.h"
#include "camera/CameraRecenterFeeder.h"
#include "content/AssetManager.h"
#include "content/AssetPack.h"
#include "content/catalogue/EpisodeDataDrawer.h"
#include "content/catalogue/SceneDataDrawer.h"
#include "core/ApplicationManager.h"
#include "core/ConfigurationLoader.h"
#include "core/flow/FSM.h"
#include "core/flow/FSMInitializer.h"
#include "core/flow/InitializationState.h"
#include "core/flow/InitializationSteps/BuildDateCanvasInitializationStep.h"
#include "core/flow/InitializationSteps/CacheSceneDataInitializationStep.h"
#include "core/flow/InitializationSteps/CameraRecenterListenerInitializationStep.h"
#include "core/flow/InitializationSteps/FPSCanvasInitializationStep.h"
#include "core/flow/InitializationSteps/LoadGlobalAssetsInitializationStep.h"
#include "core/flow/InitializationSteps/SetupEditorTimelineInitializationStep.h"
#include "core/flow/InitializationSteps/SetupFFRInitializationStep.h"
#include "core/flow/InitializationSteps/SetupRuntimeTimelineInitializationStep.h"
#include "core/flow/InitializationSteps/SetupShadersInitializationStep.h"
#include "core/flow/SubFSM.h"
#include "platform/assets/Addressables.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/base/Log.h"
#include "platform/headset/CompositorLayer.h"
#include "platform/headset/HeadsetRuntime.h"
#include "platform/panels/Canvas.h"
#include "platform/render/Camera.h"
#include "platform/render/ShaderVariantCollection.h"
#include "platform/scene/World.h"
#include "platform/sequencer/SignalAsset.h"
#include "platform/sequencer/SignalReceiver.h"
#include "platform/sequencer/TimelineAsset.h"
#include "platform/sequencer/TimelinePlayer.h"
#include "tests/core/TraceStates.h"
#include "timeline/EditorMasterTimelineGenerator.h"
#include "timeline/MasterTimeline.h"
#include "timeline/RuntimeMasterTimelineGenerator.h"
#include "ui/VROverlay.h"

using namespace Velmora;
using CoreTesting::ComponentTraceState;
using CoreTesting::PlainState;
using CoreTesting::Trace;
using Engine::HeadsetModel;
using Engine::LogLevel;
using Pipeline = ApplicationSettings::Pipeline;

namespace {

// Length of one frame in seconds, at 72 frames a second. The waits below follow from it: two
// seconds are 144 frames.
constexpr double FRAME = 1.0 / 72.0;

// A content folder of the test's own: a shader-variant collection, a material, and a global pack
// holding one addressable asset (the material).
struct ContentFolder : Testing::TempFolder {
    ContentFolder() : Testing::TempFolder("velmora-init") {
        Write("assets/Shaders/Variants.asset.json",
              R"({"type": "ShaderVariantCollection", "variants": [{"shader": "Standard", "keywords": ["_EMISSION"]},
                                                                  {"shader": "Unlit/Color"}]})");
        Write("assets/Content/Fader.asset.json", R"({"type": "Material", "shader": "Unlit/Color"})");
        Write("assets/Streamed/Global_Fader.asset.json",
              R"({"type": "AddressableAsset", "assetName": "Global_Fader", "assetReference": "assets/Content/Fader"})");
        Write("assets/Packs/GlobalAssets.asset.json",
              R"({"type": "AssetPack", "assets": [{"asset": "assets/Streamed/Global_Fader"}]})");
    }
};

// A run session over that content with a deterministic addressable system (one frame per load)
// and the log captured. The pieces of the application are made on demand.
struct Harness {
    Trace trace;  // outlives the world, whose teardown may still exit states
    // Declared before the session, so it catches what the session logs while starting and is still
    // there while the session is torn down.
    Engine::CaptureSink log;
    // Must stay above the session: members are initialized in order of declaration, and the
    // session is given this folder's path with the files already written.
    ContentFolder content;
    App::RunSession session{
        App::RunServices{content.Path(), FRAME, Engine::AddressablesOptions{Engine::LoadLatency::Deterministic, 1, 1}}};
    // These references point into the session, which owns the objects, so they must be declared
    // after it.
    Engine::HeadsetRuntime& rt = session.Headset();
    Engine::AssetDatabase& database = session.Assets();
    Engine::World& world = session.World();
    Engine::AddressableSystem& addressables = session.Addressables();
    // The installed loader returns this same holder at each call, so a test can change the
    // settings after the harness is built, as long as it does so before they are read.
    std::shared_ptr<SettingsHolder> holder = std::make_shared<SettingsHolder>();
    std::shared_ptr<Engine::TimelineAsset> source = std::make_shared<Engine::TimelineAsset>("MasterTimeline");
    // Holds the ownership of the signals, because the receiver is given raw pointers to them.
    std::vector<std::shared_ptr<Engine::SignalAsset>> signals;
    Engine::TimelinePlayer* player = nullptr;

    Harness() {
        // The settings function ignores its argument and returns the shared holder, while the
        // second one makes a fresh, default build output for each call.
        ConfigurationLoader::Install([this](const std::string&) { return holder; },
                                     [](const std::string&) { return std::make_shared<BuildPipeline::BuildOutput>(); });
    }

    AssetManagement::AssetPack* GlobalPack() {
        return database.Load<AssetManagement::AssetPack>("assets/Packs/GlobalAssets");
    }

    // The master timeline's object: its player holding the authored source, its receiver with the
    // three signals, and the component.
    MasterTimeline* MakeMasterTimeline(bool withSource = true) {
        Engine::GameObject* object = world.CreateGameObject("MasterTimeline");
        // The object stays inactive until the player, the receiver and the master component are
        // all in place, so they come alive together and not on a half-built object.
        object->SetActive(false);
        player = object->AddComponent<Engine::TimelinePlayer>();
        player->playOnAwake = false;
        // Without a source the player has no timeline to generate from, which is how the tests
        // bring about a failed generation.
        if (withSource) player->SetTimeline(source);
        auto* receiver = object->AddComponent<Engine::SignalReceiver>();
        for (const char* name : {MasterTimeline::SCENE_FINISH_SIGNAL_NAME, MasterTimeline::CHAPTER_FINISH_SIGNAL_NAME,
                                 MasterTimeline::LOAD_NEXT_SCENE_SIGNAL_NAME}) {
            signals.push_back(std::make_shared<Engine::SignalAsset>(name));
            // The reaction is empty, because the tests need the signals to be registered but not
            // to do anything.
            receiver->AddReaction(signals.back().get(), {});
        }
        auto* master = object->AddComponent<MasterTimeline>();
        object->SetActive(true);
        return master;
    }

    // The viewer's rig: root, placement transform, head-tracked main camera.
    CameraController* MakeCameraRig() {
        Engine::GameObject* root = world.CreateGameObject("CameraRig");
        // Kept inactive until the controller's three references are set, so it does not start
        // without them.
        root->SetActive(false);
        Engine::GameObject* placement = world.CreateGameObject("Rig", nullptr, root->GetTransform());
        Engine::GameObject* head = world.CreateGameObject("Main Camera", nullptr, placement->GetTransform());
        head->SetTag(Engine::Camera::MAIN_CAMERA_TAG);
        auto* camera = head->AddComponent<Engine::Camera>();
        auto* controller = root->AddComponent<CameraController>();
        controller->cameraRig = root->GetTransform();
        controller->cameraParent = placement->GetTransform();
        controller->mainCamera = camera;
        root->SetActive(true);
        return controller;
    }

    VROverlay* MakeOverlay() {
        Engine::GameObject* object = world.CreateGameObject("VROverlay");
        object->SetActive(false);
        auto* overlay = object->AddComponent<VROverlay>();
        // The layers are children of the overlay object and are set before it becomes active, so
        // the overlay has both when it starts.
        overlay->loadingCubeOverlay = world.CreateGameObject("LoadingCube", nullptr, object->GetTransform())
                                          ->AddComponent<Engine::CompositorLayer>();
        overlay->loadingTextOverlay = world.CreateGameObject("LoadingText", nullptr, object->GetTransform())
                                          ->AddComponent<Engine::CompositorLayer>();
        object->SetActive(true);
        return overlay;
    }

    // Puts both registries on one object. The caching step needs the two of them and keeps waiting
    // while either is absent.
    void MakeSceneRegistries() {
        Engine::GameObject* catalogue = world.CreateGameObject("SceneCatalogue");
        catalogue->AddComponent<EpisodeDataDrawer>();
        catalogue->AddComponent<SceneDataDrawer>();
    }

    // An application manager whose first frame decides the quality for the headset model.
    ApplicationManager* MakeApplicationManager(HeadsetModel model) {
        // The model is a static setting, so it must be set before the manager's first frame and it
        // outlasts the harness. Tests that change it put the default back when a later one could
        // be affected.
        Engine::HeadsetRuntime::SetModel(model);
        return world.CreateGameObject("ApplicationManager")->AddComponent<ApplicationManager>();
    }

    void Steps(int frames) {
        for (int i = 0; i < frames; ++i) world.Step();
    }
    // Counts whole messages that are equal at the given level. A message that merely contains the
    // text does not count.
    int Count(LogLevel level, const std::string& message) const {
        const auto messages = log.Messages(level);
        return static_cast<int>(std::count(messages.begin(), messages.end(), message));
    }
    // Looks through the records of all levels for an equal message and gives null when there is
    // none, so callers assert on the result before they use it.
    const Engine::LogRecord* First(const std::string& message) const {
        for (const Engine::LogRecord& r : log.Records())
            if (r.message == message) return &r;
        return nullptr;
    }
};

// The whole boot: the manager hands over to the machine's initialiser, whose top level holds the
// initialisation state under test, a traced menu and a play-chapter machine with one traced state.
struct Application : Harness {
    FSM* fsm = nullptr;
    InitializationState* init = nullptr;
    ComponentTraceState* menu = nullptr;
    VROverlay* overlay = nullptr;
    MasterTimeline* master = nullptr;

    explicit Application(HeadsetModel model = HeadsetModel::Quest2) {
        // Both pipelines get the same one-state chapter, so a test can switch pipeline and still
        // recognise the episode by its name in the trace.
        for (Pipeline pipeline : {Pipeline::BuildPipeline, Pipeline::EditorPipeline})
            FSMInitializer::SetPlayChapterStates(pipeline, [this](PlayChapterBuildContext& context) {
                context.playChapter.AddState("InitializeEpisodeState", std::make_unique<PlainState>("Episode", trace));
            });
        master = MakeMasterTimeline();
        MakeCameraRig();
        MakeSceneRegistries();
        overlay = MakeOverlay();

        Engine::GameObject* machine = world.CreateGameObject("GameFSM");
        fsm = machine->AddComponent<FSM>();
        auto* initializer = machine->AddComponent<FSMInitializer>();
        Engine::GameObject* initObject = world.CreateGameObject("Initialization");
        init = initObject->AddComponent<InitializationState>();
        init->globalAssetPack = GlobalPack();
        init->shaderVariantAsset = {"assets/Shaders/Variants"};
        // Differs in letter case from the scene name one test opens, which checks that the
        // comparison ignores case.
        init->menuSceneName = "MenuScene";
        menu = world.CreateGameObject("Menu")->AddComponent<ComponentTraceState>("Menu", trace);
        initializer->initializationState = init;
        initializer->menuState = menu;
        // No frame runs inside this constructor, so the initializer is assigned before the
        // manager's first frame starts the machine. It also leaves tests time to change settings.
        MakeApplicationManager(model)->gameFSMInitializer = initializer;
    }
    // Undoes what is held statically: the functions, which capture this object, and the headset
    // model. Without this the next test would start with them.
    ~Application() {
        for (Pipeline pipeline : {Pipeline::BuildPipeline, Pipeline::EditorPipeline})
            FSMInitializer::SetPlayChapterStates(pipeline, nullptr);
        Engine::HeadsetRuntime::SetModel(Engine::HeadsetRuntime::DEFAULT_MODEL);
    }

    // Searches the whole trace, so it stays true after the state has been left again.
    bool Entered(const std::string& state) const {
        return std::find(trace.begin(), trace.end(), state + ".enter") != trace.end();
    }
    // Runs until the state is entered; false when that does not happen within the frames.
    bool RunUntilEntered(const std::string& state, int maxFrames) {
        // The check comes before each step, so the loop stops right after the frame that entered
        // the state, and runs no frame at all if it was entered earlier.
        for (int i = 0; i < maxFrames && !Entered(state); ++i) world.Step();
        return Entered(state);
    }
};

// Tells whether the expected lines occur in this order, with other lines allowed between them. For
// the lines A, X, B it accepts A, B: after A the search goes on from X and finds B. It refuses B,
// A, because nothing follows B.
bool InOrder(const std::vector<std::string>& all, const std::vector<std::string>& expected) {
    auto it = all.begin();
    for (const std::string& line : expected) {
        it = std::find(it, all.end(), line);
        if (it == all.end()) return false;
        // Moves past the match, so a line expected twice has to be present twice.
        ++it;
    }
    return true;
}

}  // namespace

// ---------------------------------------------------------------- the state

TEST(InitializationStateTest, BuildPipelineLeavesNoSoonerThanTheDelayPlusOneFramePerFurtherStep) {
    // On the first-generation Quest the quality is Low and the global pack loads at once; the
    // shader collection still needs its one-frame load.
    Application app(HeadsetModel::Quest);
    // Takes effect although the application is already built, because the first frame has not run
    // yet.
    app.holder->gameSettings.startInMenu = false;
    AssetManagement::AssetPack* pack = app.init->globalAssetPack.Get();
    ASSERT_NE(pack, nullptr);
    EXPECT_FALSE(pack->IsGlobalAsset());

    app.world.Step();  // the manager's first frame starts the machine
    ASSERT_EQ(app.fsm->CurrentState(), app.init);
    ASSERT_NE(app.init->Queue(), nullptr);
    // One of the eight steps is the delay. The other seven account for the seven extra frames in
    // the bounds below.
    EXPECT_EQ(app.init->Queue()->StepCount(), 8u);
    EXPECT_TRUE(pack->IsGlobalAsset()) << "marked as the list is built, before its step runs";

    ASSERT_TRUE(app.RunUntilEntered("Episode", 400));
    const Engine::LogRecord* entered = app.First("InitializationState OnStateEnter");
    const Engine::LogRecord* finished = app.First("Application fully initialized");
    ASSERT_NE(entered, nullptr);
    ASSERT_NE(finished, nullptr);
    // Measured between two log records and not by counting loop turns, so the frame that started
    // the machine is left out.
    const int64_t frames = finished->frame - entered->frame;
    // The lower bound is 2 s plus 7 / 72 s, about 2.097 s. The small allowance covers rounding
    // when frame times are added up.
    EXPECT_GE(finished->time - entered->time, 2.0 + 7 * FRAME - 1e-6);
    EXPECT_GE(frames, 144 + 7);
    // The bounds are 151 and 154 frames. The three frames of slack leave room for the shader load,
    // but not for another wait.
    EXPECT_LE(frames, 144 + 7 + 3) << "no wait beyond the delay, the steps and the shader load";

    // Other information lines may appear between these, so the check is on their order and not on
    // the exact list.
    EXPECT_TRUE(
        InOrder(app.log.Messages(LogLevel::Info),
                {"InitializationState OnStateEnter", "Fixed Foveated Rendering supported in Quest",
                 "Fixed Foveated Rendering set to HighTop", "Loading ShaderVariants asset",
                 "ShaderVariants asset loaded", "VariantCollection warmed up: true", "Loading global asset pack",
                 "Global asset pack loaded", "Application fully initialized", "InitializationState OnStateExit"}))
        << ::testing::PrintToString(app.log.Messages(LogLevel::Info));
    EXPECT_EQ(app.log.Count(LogLevel::Error), 0u) << ::testing::PrintToString(app.log.Messages(LogLevel::Error));
    EXPECT_EQ(app.rt.GetFixedFoveatedRenderingLevel(), Engine::FoveationLevel::HighTop);
    // The player now holds the generated timeline and no longer the authored source.
    EXPECT_EQ(app.player->GetTimeline()->GetName(), RuntimeMasterTimelineGenerator::TIMELINE_NAME);
    EXPECT_TRUE(AssetManagement::AssetManager::IsAssetPackLoaded(pack));
    EXPECT_FALSE(app.Entered("Menu"));
}

namespace {
struct NextStateCase {
    const char* name;
    Pipeline pipeline;
    bool startInMenu;
    const char* openScene;  // a scene loaded beside the boot objects, or null
    const char* next;       // "Menu" or "Episode"
    // Expected for the build cases alone: the editor cases reach their next state without the pack
    // being marked.
    bool packMarkedGlobal;
};
// Case names in test listings, not the bytes of the case.
void PrintTo(const NextStateCase& c, std::ostream* os) { *os << c.name; }
struct NextStateTest : ::testing::TestWithParam<NextStateCase> {};
}  // namespace

TEST_P(NextStateTest, TheQueueEndsInTheMenuOrTheEpisodeByPipelineSettingsAndOpenScenes) {
    const NextStateCase& c = GetParam();
    Application app;
    // Setting, pipeline and open scene must be chosen before the first frame, because the state
    // reads them when the machine starts.
    app.holder->gameSettings.startInMenu = c.startInMenu;
    app.init->SetPipeline(c.pipeline);
    if (c.openScene) app.world.CreateScene(c.openScene);

    ASSERT_TRUE(app.RunUntilEntered(c.next, 400)) << ::testing::PrintToString(app.log.Messages());
    // 150 frames are about 2.08 s, longer than the two seconds the overlay waits, so an overlay
    // that is still hidden now was not asked for.
    app.Steps(150);  // well past the overlay's wait

    // The other state must not have been entered at any time, not even after the expected one.
    EXPECT_FALSE(app.Entered(std::string(c.next) == "Menu" ? "Episode" : "Menu"));
    // Exactly one of each over the extra frames as well, so the finished queue neither completes
    // nor leaves a second time.
    EXPECT_EQ(app.Count(LogLevel::Info, "Application fully initialized"), 1);
    EXPECT_EQ(app.Count(LogLevel::Info, "InitializationState OnStateExit"), 1);
    // The overlay routine runs only when the application starts in the menu, whatever comes next.
    EXPECT_EQ(app.overlay->loadingCubeOverlay->IsShown(), c.startInMenu);
    EXPECT_EQ(app.overlay->loadingTextOverlay->IsShown(), c.startInMenu);
    EXPECT_EQ(app.init->globalAssetPack->IsGlobalAsset(), c.packMarkedGlobal);
    EXPECT_EQ(app.log.Count(LogLevel::Error), 0u) << ::testing::PrintToString(app.log.Messages(LogLevel::Error));
    const std::string timeline = app.player->GetTimeline()->GetName();
    EXPECT_EQ(timeline, c.pipeline == Pipeline::BuildPipeline ? RuntimeMasterTimelineGenerator::TIMELINE_NAME
                                                              : EditorMasterTimelineGenerator::TIMELINE_NAME);
}

// The build cases show that the setting decides there. The editor cases have the setting the other
// way round from the result, which shows that the open scene decides instead: startInMenu is off
// when the menu is entered and on when the episode is.
INSTANTIATE_TEST_SUITE_P(Cases, NextStateTest,
                         ::testing::Values(NextStateCase{"BuildIntoTheMenu", Pipeline::BuildPipeline, true, nullptr,
                                                         "Menu", true},
                                           NextStateCase{"BuildStraightIntoTheEpisode", Pipeline::BuildPipeline, false,
                                                         nullptr, "Episode", true},
                                           // An open menu scene decides, letter case aside, even with startInMenu off.
                                           NextStateCase{"EditorWithTheMenuSceneOpen", Pipeline::EditorPipeline, false,
                                                         "menuscene", "Menu", false},
                                           NextStateCase{"EditorWithoutTheMenuScene", Pipeline::EditorPipeline, true,
                                                         "Story_010_TownSchool", "Episode", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The overlay's wait is real time: with game time standing still (and the initialisation with it,
// in its delay step) the overlay still comes up two seconds after the start.
TEST(InitializationStateTest, TheOverlayShowsAfterTwoSecondsOfRealTimeWhateverGameTimeDoes) {
    Application app;
    app.holder->gameSettings.startInMenu = true;
    // Stops game time while frames go on, which separates waits in real time from waits in game
    // time.
    app.world.GetClock().SetTimeScale(0.0f);
    app.world.Step();  // the machine starts: the overlay's wait begins
    ASSERT_EQ(app.fsm->CurrentState(), app.init);
    app.Steps(142);  // 142 / 72 s
    EXPECT_FALSE(app.overlay->loadingCubeOverlay->IsShown());
    // Makes 145 frames since the start, about 2.01 s, just past the two seconds. The earlier check
    // at 142 frames, about 1.97 s, was just short of them.
    app.Steps(3);
    EXPECT_TRUE(app.overlay->loadingCubeOverlay->IsShown());
    EXPECT_TRUE(app.overlay->loadingTextOverlay->IsShown());
    EXPECT_EQ(app.fsm->CurrentState(), app.init) << "the delay step waits in game time";
}

TEST(InitializationStateTest, AnUnsupportedPipelineIsReportedAndTheMachineRefusesTheEmptyKey) {
    Application app;
    // A value outside the two pipelines used here, made by a cast to reach the branch for unknown
    // ones.
    app.init->SetPipeline(static_cast<Pipeline>(7));
    // About 2.8 s, enough to show that nothing happens later and that the two errors are not
    // repeated from frame to frame.
    app.Steps(200);
    EXPECT_EQ(app.fsm->CurrentState(), app.init);
    // The first error comes from the state, which then requests an empty key. The second is the
    // machine refusing it, with nothing after the colon.
    EXPECT_EQ(app.log.Messages(LogLevel::Error),
              (std::vector<std::string>{"Unsuported ApplicationPipeline selected: 7", "Invalid state name: "}));
    EXPECT_FALSE(app.init->globalAssetPack->IsGlobalAsset());
}

namespace {
// One way to keep a step from finishing. The arrange function runs on the built application before
// its first frame, and the remaining fields say which error follows, whether it repeats and where
// the queue stops.
struct StuckCase {
    const char* name;
    std::function<void(Application&)> arrange;
    std::string error;
    // Distinguishes steps that try again and report in each frame from the shader step, which
    // reports its failed load once and then just waits.
    bool everyFrame;
    int stuckAtStep;
};
// Case names in test listings, not the bytes of the case.
void PrintTo(const StuckCase& c, std::ostream* os) { *os << c.name; }
struct StuckTest : ::testing::TestWithParam<StuckCase> {};
}  // namespace

TEST_P(StuckTest, AStepThatCannotFinishKeepsTheApplicationInInitialization) {
    const StuckCase& c = GetParam();
    Application app;
    c.arrange(app);
    // About 5.6 s, well past the two-second delay, so a queue that was merely slow would have
    // finished by now.
    app.Steps(400);
    EXPECT_EQ(app.fsm->CurrentState(), app.init);
    EXPECT_EQ(app.init->Queue()->CurrentStep(), c.stuckAtStep);
    EXPECT_EQ(app.Count(LogLevel::Info, "Application fully initialized"), 0);
    const int errors = app.Count(LogLevel::Error, c.error);
    // The delay can take about 144 of the 400 frames, which leaves roughly 250 for the repeated
    // error. The bound of 200 allows for that without fixing an exact count.
    if (c.everyFrame) EXPECT_GT(errors, 200) << "repeated each frame";
    else EXPECT_EQ(errors, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StuckTest,
    ::testing::Values(StuckCase{"ShaderCollectionMissing",
                                [](Application& a) { a.init->shaderVariantAsset = {"assets/Shaders/Missing"}; },
                                "LoadShaderVarians operation failed", false, 4},
                      StuckCase{"NoMasterTimeline",
                                [](Application& a) { a.world.DestroyImmediate(a.master->GetGameObject()); },
                                "Master timeline is not yet initialized", true, 3},
                      // A master timeline whose player holds no source to generate from.
                      StuckCase{"GenerationFails",
                                [](Application& a) {
                                    // The complete master timeline is removed first, so the step
                                    // can find just the one without a source.
                                    a.world.DestroyImmediate(a.master->GetGameObject());
                                    a.master = a.MakeMasterTimeline(false);
                                },
                                "MasterTimeline failed to be genrated. Application stopped", true, 3},
                      StuckCase{"NoHeadset", [](Application& a) { a.rt.SetHeadsetPresent(false); },
                                CameraRecenterListenerInitializationStep::NO_HEADSET_MESSAGE, true, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- the steps on their own

TEST(InitializationStepsTest, MasterTimelineStepsRetryUntilThereIsATimelineToGenerateFrom) {
    struct Case {
        const char* name;
        // A function and not a finished step, so the step is constructed inside the loop, after
        // the harness it runs in.
        std::function<std::unique_ptr<StepsExecution::IStep>()> make;
        const char* timeline;
    };
    for (const Case& c : {Case{"runtime", [] { return std::make_unique<SetupRuntimeTimelineInitializationStep>(2.0); },
                               RuntimeMasterTimelineGenerator::TIMELINE_NAME},
                          Case{"editor", [] { return std::make_unique<SetupEditorTimelineInitializationStep>(); },
                               EditorMasterTimelineGenerator::TIMELINE_NAME}}) {
        SCOPED_TRACE(c.name);
        Harness w;
        auto step = c.make();
        // Three calls must give three errors, which shows that the step reports at each try and
        // does not remember an earlier failure.
        for (int i = 0; i < 3; ++i) EXPECT_FALSE(step->Execute(0.0f));
        EXPECT_EQ(w.log.Messages(LogLevel::Error),
                  std::vector<std::string>(3, "Master timeline is not yet initialized"));

        w.log.Clear();
        w.MakeMasterTimeline(false);
        for (int i = 0; i < 2; ++i) EXPECT_FALSE(step->Execute(0.0f));
        EXPECT_EQ(w.log.Messages(LogLevel::Error),
                  std::vector<std::string>(2, "MasterTimeline failed to be genrated. Application stopped"));

        w.log.Clear();
        // Supplies what was lacking to the existing player. The same step then succeeds on its
        // next call, so a failed generation does not block a later one.
        w.player->SetTimeline(w.source);
        EXPECT_TRUE(step->Execute(0.0f));
        EXPECT_EQ(w.player->GetTimeline()->GetName(), c.timeline);
        // The component and the player must refer to the same generated timeline, or signals and
        // playback would work on different ones.
        EXPECT_EQ(MasterTimeline::Instance()->MasterTimelineAsset(), w.player->GetTimeline());
        EXPECT_EQ(w.source->GetName(), "MasterTimeline") << "the source is left as it was";
        EXPECT_EQ(w.log.Count(LogLevel::Error), 0u) << ::testing::PrintToString(w.log.Messages(LogLevel::Error));
        // Removes the master timeline while this harness's world still exists, so the next case
        // begins without one.
        w.world.DestroyImmediate(MasterTimeline::Instance()->GetGameObject());
    }
}

TEST(InitializationStepsTest, RecentreListenerWaitsForTheControllerAndTheHeadsetThenRecentresTheCamera) {
    Harness w;
    CameraRecenterListenerInitializationStep step;
    // There is no camera rig yet, and the missing controller is reported before the headset is
    // looked at.
    EXPECT_FALSE(step.Execute(0.0f));
    EXPECT_FALSE(step.Execute(0.0f));
    EXPECT_EQ(w.log.Messages(LogLevel::Error), std::vector<std::string>(2, "CameraController Instance is null"));

    CameraController* controller = w.MakeCameraRig();
    // With the controller in place the headset is the one thing still lacking, so exactly one
    // other message is expected.
    w.rt.SetHeadsetPresent(false);
    w.log.Clear();
    EXPECT_FALSE(step.Execute(0.0f));
    EXPECT_EQ(w.log.Messages(LogLevel::Error),
              std::vector<std::string>{CameraRecenterListenerInitializationStep::NO_HEADSET_MESSAGE});
    w.rt.SetHeadsetPresent(true);
    // This call puts the listener in place, which the recentre below relies on.
    EXPECT_TRUE(step.Execute(0.0f));

    // The viewer's recentre now re-aims the camera at the scene's recentre point.
    Engine::GameObject* spot = w.world.CreateGameObject("RecenterPoint");
    // A turn of 90 degrees about the vertical axis points forward along positive x, which is what
    // the check on the head's direction expects.
    spot->GetTransform()->SetPositionAndRotation({3, 1.5f, -2}, Engine::Quaternion::Euler(0, 90, 0));
    CameraRecenterFeeder::SetInstance(spot->AddComponent<CameraRecenterFeeder>());
    w.rt.NotifyRecentred({});
    const Engine::Transform* head = controller->MainCamera()->GetTransform();
    // The position is compared exactly. The direction is the result of a rotation and gets a small
    // tolerance.
    EXPECT_EQ(head->Position(), Engine::Vector3(3, 1.5f, -2));
    EXPECT_NEAR(head->Forward().x, 1.0f, 1e-4f);

    // The runtime outlives the rig: a recentre after the controller has gone does nothing.
    w.world.DestroyImmediate(controller->GetGameObject());
    // Nothing is compared afterwards: the test passes if this call returns without touching the
    // destroyed controller.
    w.rt.NotifyRecentred({});
}

// Neither a controller nor a headset exists here, and both would normally hold the step back. It
// still finishes on its first call, so the start-up setting is looked at before the two of them.
TEST(InitializationStepsTest, RecentreListenerIsDoneAtOnceWhenTheRuntimeDoesNotStartWithTheApplication) {
    Harness w;
    w.rt.SetStartsWithApplication(false);
    w.rt.SetHeadsetPresent(false);
    CameraRecenterListenerInitializationStep step;
    EXPECT_TRUE(step.Execute(0.0f));
    EXPECT_EQ(w.log.Count(LogLevel::Error), 0u);
    // Finishing early also means that no listener was added.
    EXPECT_EQ(w.rt.onRecentred.Count(), 0u);
}

// The model chooses the level, but support is checked first: Quest2 gives High when foveation is
// supported and stays Off when it is not.
TEST(InitializationStepsTest, FoveationFollowsTheHeadsetModelWhereItIsSupported) {
    struct Case {
        HeadsetModel model;
        bool supported;
        Engine::FoveationLevel level;
        std::vector<std::string> lines;
    };
    for (const Case& c :
         {Case{HeadsetModel::Quest,
               true,
               Engine::FoveationLevel::HighTop,
               {"Fixed Foveated Rendering supported in Quest", "Fixed Foveated Rendering set to HighTop"}},
          Case{HeadsetModel::Quest2,
               true,
               Engine::FoveationLevel::High,
               {"Fixed Foveated Rendering supported in Quest2", "FFR set to High"}},
          Case{HeadsetModel::Quest2,
               false,
               Engine::FoveationLevel::Off,
               {"Fixed Foveated Rendering not supported in Quest2"}}}) {
        // A new harness per case gives an empty log and a runtime whose level was not set by the
        // case before.
        Harness w;
        w.rt.SetModel(c.model);
        w.rt.SetFixedFoveatedRenderingSupported(c.supported);
        SetupFFRInitializationStep step;
        EXPECT_TRUE(step.Execute(0.0f));
        EXPECT_EQ(w.rt.GetFixedFoveatedRenderingLevel(), c.level);
        // Compares the complete log at all levels, so an unexpected warning or error fails the
        // case too.
        EXPECT_EQ(w.log.Messages(), c.lines);
    }
}

// The step looks for the scene registry first and the episode registry second, and reports just
// the first one that is absent. That is why each failing call below expects a single message.
TEST(InitializationStepsTest, SceneDataStepWaitsForBothRegistries) {
    Harness w;
    CacheSceneDataInitializationStep step;
    EXPECT_FALSE(step.Execute(0.0f));
    EXPECT_EQ(w.log.Messages(LogLevel::Error), std::vector<std::string>{"SceneDataDrawer Instance is null"});
    w.world.CreateGameObject("Scenes")->AddComponent<SceneDataDrawer>();
    w.log.Clear();
    EXPECT_FALSE(step.Execute(0.0f));
    EXPECT_EQ(w.log.Messages(LogLevel::Error), std::vector<std::string>{"EpisodeDataDrawer Instance is null"});
    w.world.CreateGameObject("Episode")->AddComponent<EpisodeDataDrawer>();
    w.MakeMasterTimeline();
    w.log.Clear();
    EXPECT_TRUE(step.Execute(0.0f));
    // The scene times must be cached before the episode's scenes, and other lines may come between
    // the two.
    EXPECT_TRUE(
        InOrder(w.log.Messages(LogLevel::Info), {"SceneDataDrawer.CacheScenesTimes", "EpisodeDataDrawer.CacheScenes"}))
        << ::testing::PrintToString(w.log.Messages());
}

// Shows the step as a sequence over several calls: the first starts the load, later ones wait for
// it, and the call after its completion warms the collection and returns true.
TEST(InitializationStepsTest, ShaderStepLoadsOnItsFirstCallAndFinishesOnceTheCollectionIsWarm) {
    Harness w;
    SetupShadersInitializationStep step({"assets/Shaders/Variants"});
    EXPECT_FALSE(step.Execute(0.0f));
    EXPECT_TRUE(step.isLoading);
    EXPECT_FALSE(step.Execute(0.0f)) << "a load never completes inside the call that started it";
    w.world.Step();  // the load's completion
    // The frame before this one completed the load, so loading takes one frame and finishing takes
    // one more call.
    EXPECT_TRUE(step.Execute(0.0f));
    ASSERT_NE(step.Collection(), nullptr);
    EXPECT_TRUE(step.Collection()->IsWarmedUp());
    // Three calls produced just one line about loading, so a waiting step does not start the load
    // again.
    EXPECT_EQ(w.log.Messages(), (std::vector<std::string>{"Loading ShaderVariants asset", "ShaderVariants asset loaded",
                                                          "VariantCollection warmed up: true"}));
    EXPECT_EQ(w.addressables.ReferenceCount("assets/Shaders/Variants"), 1) << "started once, kept for the run";
}

// A key without content and a key whose content has another type must end the same way: one error,
// and a step that goes on returning false.
TEST(InitializationStepsTest, ShaderLoadFailuresAreReportedOnceAndTheStepNeverFinishes) {
    for (const char* key : {"assets/Shaders/Missing", "assets/Content/Fader"}) {  // no such content; not a collection
        SCOPED_TRACE(key);
        Harness w;
        SetupShadersInitializationStep step({key});
        // Ten frames are far more than the single frame a load takes, so a step that tried again
        // would have reported a second error.
        for (int frame = 0; frame < 10; ++frame) {
            EXPECT_FALSE(step.Execute(0.0f));
            w.world.Step();
        }
        EXPECT_EQ(w.Count(LogLevel::Error, "LoadShaderVarians operation failed"), 1);
        // A failed load must not count as finished, or the queue would go on without the shaders.
        EXPECT_FALSE(step.isFinished);
        EXPECT_EQ(w.Count(LogLevel::Info, "ShaderVariants asset loaded"), 0);
    }
}

TEST(InitializationStepsTest, ShaderStepWithoutAnAddressableSystemIsAFailedLoad) {
    Engine::CaptureSink log;
    App::RunSession session(App::RunServices{});  // no content, so no addressable system
    SetupShadersInitializationStep step({"assets/Shaders/Variants"});
    EXPECT_FALSE(step.Execute(0.0f));
    // The second call checks that the failure is not reported again; the count below covers both
    // calls.
    EXPECT_FALSE(step.Execute(0.0f));
    const auto errors = log.Messages(LogLevel::Error);
    EXPECT_EQ(std::count(errors.begin(), errors.end(), "LoadShaderVarians operation failed"), 1);
}

// Constructing the step marks the pack as global, while its first Execute starts the loading. At
// the low quality chosen for Quest that call already returns true; for Quest2 it takes one more
// frame.
TEST(InitializationStepsTest, TheGlobalPackIsMarkedWhenTheStepIsMadeAndLoadsAtOnceOnlyAtLowQuality) {
    struct Case {
        HeadsetModel model;
        bool doneOnFirstCall;
    };
    for (const Case& c : {Case{HeadsetModel::Quest, true}, Case{HeadsetModel::Quest2, false}}) {
        SCOPED_TRACE(Engine::ToString(c.model));
        Harness w;
        w.MakeApplicationManager(c.model);
        w.world.Step();  // its first frame decides the quality
        // Drops what the manager logged in its first frame, because the log is compared as a whole
        // below.
        w.log.Clear();
        AssetManagement::AssetPack* pack = w.GlobalPack();
        // The mark is checked straight after this line, before any call of Execute, so it can come
        // from the constructor alone.
        LoadGlobalAssetsInitializationStep step(pack);
        EXPECT_TRUE(pack->IsGlobalAsset());
        EXPECT_EQ(step.Execute(0.0f), c.doneOnFirstCall);
        if (!c.doneOnFirstCall) {
            w.world.Step();  // the material's load completes
            EXPECT_TRUE(step.Execute(0.0f));
        }
        EXPECT_EQ(w.log.Messages(),
                  (std::vector<std::string>{"Loading global asset pack", "Global asset pack loaded"}));
        EXPECT_TRUE(AssetManagement::AssetManager::IsAssetPackLoaded(pack));
        // A finished step answers true again without loading or logging a second time, which the
        // count of two lines confirms.
        EXPECT_TRUE(step.Execute(0.0f));
        EXPECT_EQ(w.log.Count(LogLevel::Info), 2u) << "asked once";
        // The model is static and the plain harness does not restore it, so the test does this
        // itself.
        Engine::HeadsetRuntime::SetModel(Engine::HeadsetRuntime::DEFAULT_MODEL);
    }
}

// The global pack is loaded all at once: every asset's load starts with the step's first call.
TEST(InitializationStepsTest, TheGlobalPackStartsEveryAssetsLoadAtOnce) {
    Harness w;
    // Uses the model whose first call does not finish, so the loads can be counted while they are
    // still pending.
    w.MakeApplicationManager(HeadsetModel::Quest2);
    w.world.Step();
    std::string assets;
    for (int i = 0; i < 3; ++i) {
        w.content.Write(fmt::format("assets/Content/Global_{}.asset.json", i),
                        R"({"type": "Material", "shader": "Unlit/Color"})");
        // The doubled braces are escapes that fmt turns into single ones, and {0} puts the same
        // index into both the name and the reference.
        w.content.Write(
            fmt::format("assets/Streamed/Global_{}.asset.json", i),
            fmt::format(
                R"({{"type": "AddressableAsset", "assetName": "Global_{0}", "assetReference": "assets/Content/Global_{0}"}})",
                i));
        // Puts a comma before each entry but the first: nothing for i = 0, then ", " for 1 and 2.
        // The result is a valid JSON list without a trailing comma.
        assets += fmt::format(R"({}{{"asset": "assets/Streamed/Global_{}"}})", i ? ", " : "", i);
    }
    // Written after the session has opened the folder, and before the database is asked for it on
    // the next line.
    w.content.Write("assets/Packs/Everything.asset.json", R"({"type": "AssetPack", "assets": [)" + assets + "]}");
    AssetManagement::AssetPack* pack = w.database.Load<AssetManagement::AssetPack>("assets/Packs/Everything");
    ASSERT_NE(pack, nullptr);
    // Makes sure that the pack really holds three entries before the loads are counted.
    ASSERT_EQ(pack->AssetCount(), 3);
    LoadGlobalAssetsInitializationStep step(pack);
    EXPECT_FALSE(step.Execute(0.0f));
    // Three pending loads after a single call, with no frame in between, show that they start
    // together and not one after another.
    EXPECT_EQ(w.addressables.PendingCount(), 3u) << "not one asset every 0.3 s";
    w.world.Step();
    EXPECT_TRUE(step.Execute(0.0f)) << "all three in after the one frame a load takes";
}

// A panel needs both its setting and its template. The cases switch on each side alone: the third
// has all settings but no templates, the fourth has templates but no settings, and neither makes a
// panel.
TEST(InitializationStepsTest, PanelsAreMadeWhereTheSettingsAskAndATemplateIsGiven) {
    struct Case {
        // The first line of fields is the input, the settings and whether templates are passed.
        // The second is the expected number of copies of the screen, headset and date panels.
        bool onScreen, inVR, buildDate, templates;
        int fps, fpsVR, date;
    };
    for (const Case& c : {Case{true, false, false, true, 1, 0, 0}, Case{false, true, true, true, 0, 1, 1},
                          Case{true, true, true, false, 0, 0, 0}, Case{false, false, false, true, 0, 0, 0}}) {
        Harness w;
        w.MakeApplicationManager(HeadsetModel::Quest2);
        GameSettings& settings = w.holder->gameSettings;
        settings.showFPSCanvasOnScreen = c.onScreen;
        settings.showFPSCanvasInVR = c.inVR;
        settings.showBuildDate = c.buildDate;
        // The settings are filled in before this frame, which is the manager's first.
        w.world.Step();
        // Creates the object in all cases but returns null where no template is to be given. The
        // counting below therefore finds one object of that name either way.
        auto makeTemplate = [&](const char* name) {
            Engine::GameObject* object = w.world.CreateGameObject(name);
            object->AddComponent<Engine::Canvas>();
            return c.templates ? object : nullptr;
        };
        FPSCanvasInitializationStep fps(makeTemplate("FpsCanvas"), makeTemplate("FpsCanvasVR"));
        BuildDateCanvasInitializationStep date(makeTemplate("BuildDateCanvas"));
        // Having nothing to show is not an error: the steps return true in all four cases.
        EXPECT_TRUE(fps.Execute(0.0f));
        EXPECT_TRUE(date.Execute(0.0f));
        // Counts the canvases of that name and leaves out the one made above. One template and one
        // copy give -1 + 2 = 1; the template alone gives 0. It relies on a copy keeping the
        // template's name.
        auto copies = [&](const std::string& name) {
            int n = -1;  // the template itself
            for (const Engine::Canvas* canvas : w.world.FindObjectsOfType<Engine::Canvas>())
                if (canvas->GetGameObject()->GetName() == name) ++n;
            return n;
        };
        EXPECT_EQ(copies("FpsCanvas"), c.fps);
        EXPECT_EQ(copies("FpsCanvasVR"), c.fpsVR);
        EXPECT_EQ(copies("BuildDateCanvas"), c.date);
    }
}
