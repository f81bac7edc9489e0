/*
 * Checks how the application boots through its manager: which configuration assets it loads, how
 * it decides the quality and when it starts the state machine. The fixture installs loaders that
 * hand out its own settings and build output, then wires up a machine, but nothing is decided
 * until the test runs the first frame with world.Step(). Tests therefore change the settings, the
 * headset model or the wiring before that step and read the captured log afterwards. The remaining
 * tests pin the default settings and the names of the authored fields.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>
#include "app/RunSession.h"
#include "core/ApplicationManager.h"
#include "core/ConfigurationLoader.h"
#include "core/flow/FSM.h"
#include "core/flow/FSMInitializer.h"
#include "core/flow/SubFSM.h"

#include "core/flow/EpisodeStates/EpisodeFlow.h"
#include "platform/base/Log.h"
#include "platform/headset/HeadsetRuntime.h"
#include "platform/scene/World.h"
#include "tests/core/TraceStates.h"

using namespace Velmora;
using CoreTesting::ComponentTraceState;
using CoreTesting::PlainState;
using CoreTesting::Trace;
using Engine::HeadsetModel;
using Engine::LogLevel;
using Quality = ApplicationSettings::Quality;
using Pipeline = ApplicationSettings::Pipeline;

namespace {

// The application's first scene in a run session of its own: the manager, and the machine object
// with its initialiser and the two top-level states; the configuration assets come from the test.
struct ApplicationManagerFixture {
    Trace trace;  // outlives the world, whose teardown still exits states
    App::RunSession session{App::RunServices{}};
    Engine::World& world = session.World();
    std::shared_ptr<SettingsHolder> holder = std::make_shared<SettingsHolder>();
    std::shared_ptr<BuildPipeline::BuildOutput> buildOutput = std::make_shared<BuildPipeline::BuildOutput>();
    // Asset names in the order in which the manager asked for them.
    std::vector<std::string> loaded;
    ApplicationManager* manager = nullptr;
    FSM* fsm = nullptr;
    ComponentTraceState* init = nullptr;

    ApplicationManagerFixture() {
        // The loaders read holder and buildOutput when they are called, so a test can still alter
        // or replace either of them until the first frame.
        ConfigurationLoader::Install(
            [this](const std::string& name) {
                loaded.push_back(name);
                return holder;
            },
            [this](const std::string& name) {
                loaded.push_back(name);
                return buildOutput;
            });
        // A single placeholder state stands for the whole episode, which keeps these tests free of
        // scenes and assets. The builder captures this fixture, so it must not stay registered
        // after it.
        FSMInitializer::SetPlayChapterStates(Pipeline::BuildPipeline, [this](PlayChapterBuildContext& context) {
            context.playChapter.AddState("InitializeEpisodeState", std::make_unique<PlainState>("Episode", trace));
        });
        Engine::GameObject* machine = world.CreateGameObject("GameFSM");
        fsm = machine->AddComponent<FSM>();
        auto* initializer = machine->AddComponent<FSMInitializer>();
        init = world.CreateGameObject("Init")->AddComponent<ComponentTraceState>("Init", trace);
        initializer->initializationState = init;
        initializer->menuState = world.CreateGameObject("Menu")->AddComponent<ComponentTraceState>("Menu", trace);
        manager = world.CreateGameObject("ApplicationManager")->AddComponent<ApplicationManager>();
        // Has to be set before the first frame, when the manager uses it to start the machine.
        manager->gameFSMInitializer = initializer;
    }
    // The registration is static and its lambda points into this fixture, so it is cleared before
    // the members go.
    ~ApplicationManagerFixture() { FSMInitializer::SetPlayChapterStates(Pipeline::BuildPipeline, nullptr); }
};

// The fixture is not itself a ::testing::Test, which lets the parameterised test below create one
// as a local.
struct ApplicationManagerTest : ::testing::Test, ApplicationManagerFixture {};

}  // namespace

TEST_F(ApplicationManagerTest, FirstFrameLoadsBothAssetsDecidesQualityThenStartsTheMachine) {
    Engine::HeadsetRuntime::SetModel(HeadsetModel::Quest2);
    buildOutput->buildDate = "2026-12-23";
    EXPECT_EQ(ApplicationManager::Instance(), manager) << "set at creation";
    EXPECT_EQ(manager->Settings().startInMenu, true) << "readable before the first frame";

    Engine::CaptureSink log;
    // The hook writes to the same log as the manager, so the message list proves that the quality
    // was decided before the machine entered its first state.
    init->onEnter = [] { Engine::Log::Info("machine entered its start state"); };
    world.Step();

    EXPECT_EQ(loaded, (std::vector<std::string>{"BuildOutput", "SettingsHolder"}));
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"Application Quality is Standard on Quest2.",
                                                        "machine entered its start state"}));
    EXPECT_EQ(&manager->Settings(), &holder->gameSettings) << "the holder's object itself, not a copy";
    EXPECT_EQ(manager->BuildOutput().BuildDate(), "2026-12-23");
    EXPECT_EQ(manager->Headset(), HeadsetModel::Quest2);
    EXPECT_EQ(fsm->CurrentState(), init);

    // Writing through the manager and reading through the holder shows that both reach one object;
    // a copy would leave the holder's value at 0.
    manager->Settings().startOffset = 30.0;  // written at run time by the menus, seen by every reader
    EXPECT_EQ(holder->gameSettings.startOffset, 30.0);

    // A frame is run after Destroy so that the removal has taken effect before Instance is
    // checked.
    world.Destroy(manager->GetGameObject());
    world.Step();
    EXPECT_EQ(ApplicationManager::Instance(), nullptr);
}

namespace {
struct QualityCase {
    HeadsetModel model;
    bool checkHeadset;
    Quality quality;
    // The complete Info output of the first frame; empty when the check is off, since no quality
    // line is logged then.
    std::vector<std::string> infoLines;
    float pixelDensity;  // the episode's eye-texture scale
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// QualityCase.
void PrintTo(const QualityCase& c, std::ostream* os) {
    *os << Engine::ToString(c.model) << (c.checkHeadset ? ", checked" : ", not checked");
}
struct QualityRuleTest : ::testing::TestWithParam<QualityCase> {};
}  // namespace

// The quality rule only when checked; the episode's pixel density by the model alone.
TEST_P(QualityRuleTest, LowOnlyOnTheFirstGenerationQuestAndOnlyWhenChecked) {
    const QualityCase& c = GetParam();
    ApplicationManagerFixture app;
    Engine::HeadsetRuntime::SetModel(c.model);
    app.holder->gameSettings.qualityBasedOnHeadsetCheck = c.checkHeadset;
    // Both densities differ from the defaults of 0.8 and 0.6, so a match below shows that the
    // holder's values were used.
    app.holder->gameSettings.pixelDensity = 0.85f;
    app.holder->gameSettings.pixelDensityLow = 0.55f;
    Engine::CaptureSink log;
    app.world.Step();
    EXPECT_EQ(app.manager->Quality(), c.quality);
    EXPECT_EQ(app.manager->Headset(), c.model) << "the model is read whether or not the rule applies";
    EXPECT_EQ(log.Messages(LogLevel::Info), c.infoLines);
    EXPECT_EQ(app.fsm->CurrentState(), app.init);

    // Drops the quality line, so that the last check sees the pixel density message alone.
    log.Clear();
    EpisodeFlow::ApplyPixelDensity();
    EXPECT_FLOAT_EQ(app.session.Headset().GetEyeTextureResolutionScale(), c.pixelDensity);
    EXPECT_EQ(log.Messages(LogLevel::Info),
              std::vector<std::string>{
                  fmt::format("Pixel Density set to {} in {}.", c.pixelDensity, Engine::ToString(c.model))});
}

// The first and last cases separate the two rules. A Quest with the check on gets Low and 0.55,
// while a Quest with the check off gets Standard and still 0.55, because the density follows the
// model and ignores the quality.
INSTANTIATE_TEST_SUITE_P(
    Headsets, QualityRuleTest,
    ::testing::Values(
        QualityCase{HeadsetModel::Quest, true, Quality::Low, {"Application Quality is Low on Quest."}, 0.55f},
        QualityCase{
            HeadsetModel::Quest2, true, Quality::Standard, {"Application Quality is Standard on Quest2."}, 0.85f},
        QualityCase{
            HeadsetModel::Unknown, true, Quality::Standard, {"Application Quality is Standard on Unknown."}, 0.85f},
        QualityCase{HeadsetModel::Quest, false, Quality::Standard, {}, 0.55f}));

TEST_F(ApplicationManagerTest, AskingForTheSettingsFileIsOneErrorThenANormalStart) {
    holder->applicationSettings.readSettingsFromExternalFile = true;
    Engine::CaptureSink log;
    world.Step();
    EXPECT_EQ(
        log.Messages(LogLevel::Error),
        (std::vector<std::string>{"Could not read the settings from file. Storage Permissions define is not enabled"}));
    // The test sets no model of its own, so this line depends on Quest2 being in force when the
    // session starts.
    EXPECT_EQ(log.Messages(LogLevel::Info), (std::vector<std::string>{"Application Quality is Standard on Quest2."}));
    EXPECT_EQ(&manager->Settings(), &holder->gameSettings) << "the asset's settings are used";
    EXPECT_EQ(fsm->CurrentState(), init);
}

TEST_F(ApplicationManagerTest, MissingConfigurationAssetsAreReportedAndTheDefaultsUsed) {
    // Replaces the fixture's loaders, which works because nothing is loaded before the first
    // frame. An empty pointer is how a loader reports a missing asset.
    ConfigurationLoader::Install([](const std::string&) { return std::shared_ptr<SettingsHolder>(); },
                                 [](const std::string&) { return std::shared_ptr<BuildPipeline::BuildOutput>(); });
    Engine::CaptureSink log;
    world.Step();
    EXPECT_EQ(log.Messages(LogLevel::Error),
              (std::vector<std::string>{"Could not load the configuration asset BuildOutput; using its defaults",
                                        "Could not load the configuration asset SettingsHolder; using its defaults"}));
    // These values come from default-constructed objects, as the loaders supplied none.
    EXPECT_TRUE(manager->Settings().qualityBasedOnHeadsetCheck);
    EXPECT_EQ(manager->BuildOutput().BuildDate(), "");
    EXPECT_EQ(fsm->CurrentState(), init);
}

TEST_F(ApplicationManagerTest, WithoutAnInitialiserTheMachineIsNotStartedAndThatIsReported) {
    manager->gameFSMInitializer = nullptr;
    Engine::CaptureSink log;
    world.Step();
    // The name appears twice because the component type and its game object are called the same.
    EXPECT_EQ(log.Messages(LogLevel::Error),
              (std::vector<std::string>{"ApplicationManager on ApplicationManager has no gameFSMInitializer; the "
                                        "application state machine is not started"}));
    // No current state means that the machine was never initialised, although its component
    // exists.
    EXPECT_EQ(fsm->CurrentState(), nullptr);
}

TEST(GameSettingsTest, DefaultsAndTheBuildPipeline) {
    const GameSettings s;
    EXPECT_EQ(s.startScene, SceneNames::Story_010_TownSchool);
    // The integer checks pin the numbers behind the enumerators, so renumbering an enum fails here
    // even if the names still match.
    EXPECT_EQ(static_cast<int>(s.startScene), 10);
    EXPECT_EQ(s.audioLanguage, AudioLanguage::English);
    EXPECT_EQ(static_cast<int>(s.subtitleLanguage), -1);
    EXPECT_TRUE(s.startInMenu);
    EXPECT_TRUE(s.qualityBasedOnHeadsetCheck);
    EXPECT_EQ(static_cast<int>(s.foveatedRenderingLevel), 3);
    EXPECT_EQ(static_cast<int>(s.foveatedRenderingLevelLow), 4);
    EXPECT_FLOAT_EQ(s.pixelDensity, 0.8f);
    EXPECT_FLOAT_EQ(s.pixelDensityLow, 0.6f);
    EXPECT_FALSE(s.showBuildDate);
    EXPECT_TRUE(s.showFPSCanvasOnScreen);
    EXPECT_FALSE(s.showFPSCanvasInVR);
    EXPECT_EQ(s.startOffset, 0.0);
#if defined(VELMORA_EDITOR_PIPELINE) && VELMORA_EDITOR_PIPELINE
    // The pipeline is fixed at compile time: the macro must be defined and non-zero to select the
    // editor one.
    EXPECT_EQ(ApplicationManager::ApplicationPipeline(), Pipeline::EditorPipeline);
#else
    EXPECT_EQ(ApplicationManager::ApplicationPipeline(), Pipeline::BuildPipeline);
#endif
    EXPECT_STREQ(ToString(Quality::Standard), "Standard");
    EXPECT_STREQ(ToString(Quality::Low), "Low");
}

namespace {
// Collects the authored field names a type lists, as the content reader sees them.
struct NameCollector {
    std::vector<std::string> names;
    template <class T>
    void operator()(const char* name, T&) {
        names.emplace_back(name);
    }
};
// Runs Visit on a default-constructed T and returns the names in visiting order, so the lists
// below pin the order of the fields as well as their names.
template <class T>
std::vector<std::string> AuthoredNames() {
    T value;
    NameCollector collector;
    value.Visit(collector);
    return collector.names;
}
}  // namespace

TEST(GameSettingsTest, AuthoredFieldsGoByTheirSystemNamesAndTheStartOffsetIsNotAuthored) {
    EXPECT_EQ(AuthoredNames<GameSettings>(),
              (std::vector<std::string>{"startScene", "audioLanguage", "subtitleLanguage", "startInMenu",
                                        "qualityBasedOnHeadsetCheck", "foveatedRenderingLevel",
                                        "foveatedRenderingLevelLow", "pixelDensity", "pixelDensityLow", "showBuildDate",
                                        "showFPSCanvasOnScreen", "showFPSCanvasInVR"}));
    EXPECT_EQ(AuthoredNames<ApplicationSettings>(),
              (std::vector<std::string>{"applicationPipeline", "readSettingsFromExternalFile", "quality"}));
    // Nested settings count as one name each, because the collector ignores the value it is given
    // and does not descend into it.
    EXPECT_EQ(AuthoredNames<SettingsHolder>(), (std::vector<std::string>{"applicationSettings", "gameSettings"}));
    EXPECT_EQ(AuthoredNames<BuildPipeline::BuildOutput>(), (std::vector<std::string>{"buildDate"}));
}
