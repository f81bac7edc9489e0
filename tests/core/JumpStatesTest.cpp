// Jumps to a scene and the return to the main menu over the small episode of EpisodeFixture.h,
// asked for the way the pause menu asks: by raising GoToScene / GoToMenu on the event hub.
#include "tests/core/EpisodeFixture.h"

#include "core/JumpToSceneData.h"
#include "platform/scene/Journal.h"

using namespace EpisodeTests;
using AssetManagement::AssetManager;

namespace {

// The run journal's notes of the flow ("Jumps", "Menu"), one text each.
struct NoteSink : Engine::IJournalSink {
    Strings notes;
    void OnNote(const Engine::JournalNote& note) override {
        if (note.subsystem != "Jumps" && note.subsystem != "Menu") return;
        std::string text = fmt::format("{} {}", note.subsystem, note.what);
        for (const Engine::JournalValue& v : note.values)
            text += v.isText ? fmt::format(" {}={}", v.name, v.text) : fmt::format(" {}={}", v.name, v.number);
        notes.push_back(text);
    }
};

struct JumpFixture : EpisodeFixture {
    NoteSink noteSink;
    Engine::JournalSinkScope noting{&noteSink};

    const JumpToSceneData* Entry(SceneNames scene, float offset) {
        auto* entry = Own<JumpToSceneData>("Jump_" + ToString(scene));
        entry->sceneName = scene;
        entry->timeOffSet = offset;
        return entry;
    }
    // The states entered since the log was last cleared, in order.
    Strings Entered() const {
        Strings entered;
        for (const std::string& line : log.Messages(LogLevel::Info))
            if (auto at = line.find(" OnStateEnter"); at != std::string::npos) entered.push_back(line.substr(0, at));
        return entered;
    }
    // The story scenes in the world, in load order.
    Strings StoryScenes() {
        Strings names;
        for (Engine::Scene* scene : world.LoadedScenes())
            if (scene->GetName().rfind("Story_", 0) == 0) names.push_back(scene->GetName());
        return names;
    }
    std::vector<SceneNames> PacksLoaded() const {
        std::vector<SceneNames> loaded;
        for (const auto& [scene, pack] : packs)
            if (AssetManager::IsAssetPackLoaded(pack)) loaded.push_back(scene);
        return loaded;
    }
    int AssetLoads(SceneNames scene) {
        int loads = 0;
        for (PackAsset* asset : packAssets[scene]) loads += asset->loads;
        return loads;
    }
    int AssetUnloads(SceneNames scene) {
        int unloads = 0;
        for (PackAsset* asset : packAssets[scene]) unloads += asset->unloads;
        return unloads;
    }
    // Plays from the start until the story reaches `time`.
    void PlayTo(double time) {
        Build();
        ASSERT_TRUE(RunUntil([&] { return log.Contains("LoadNextSceneAssetsState OnStateEnter") && Now() >= time; }));
    }
};

// A jump from the first scene at 3 s (its next scene's pack already in, the cycle waiting for the
// load-next signal).
struct JumpCase {
    const char* name;
    SceneNames target;
    float offset;
    Strings timelineJumps;  // "Time jump to" targets, in order
    bool packsKept;         // the target is the playing scene: no pack goes or comes
    std::vector<SceneNames> packsWhenLanded;
    Strings errors;
};
void PrintTo(const JumpCase& c, std::ostream* os) { *os << c.name; }
struct Jump : JumpFixture, ::testing::WithParamInterface<JumpCase> {};

TEST_P(Jump, ReloadsTheTargetPlacesTheStoryAndResumesTheCycle) {
    const JumpCase& c = GetParam();
    PlayTo(3.0);
    ASSERT_EQ(PacksLoaded(), (std::vector<SceneNames>{TOWN, LAKE}));
    const int townLoads = AssetLoads(TOWN);
    log.Clear();
    journal.entries.clear();

    ApplicationEvents::GoToScene.Raise(Entry(c.target, c.offset));
    ASSERT_TRUE(RunUntilLogged("JumpToSceneState OnStateExit", 40)) << ::testing::PrintToString(log.Messages());
    EXPECT_EQ(PacksLoaded(), c.packsWhenLanded);

    Strings jumps;
    for (const std::string& line : Infos())
        if (line.rfind("Time jump to ", 0) == 0) jumps.push_back(line.substr(13));
    EXPECT_EQ(jumps, c.timelineJumps);
    EXPECT_EQ(log.Messages(LogLevel::Error), c.errors);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0u) << ::testing::PrintToString(log.Messages(LogLevel::Warning));
    ASSERT_GE(Entered().size(), 2u);
    EXPECT_EQ(Entered()[0], "JumpToSceneState");
    EXPECT_EQ(Entered()[1], "LoadNextSceneAssetsState") << "the cycle goes on from the target";

    const SceneNames landed = c.errors.empty() ? c.target : TOWN;
    const std::string scene = ToString(landed);
    EXPECT_EQ(journal.CountOf("unload Story_010_TownSchool"), 1u) << "the playing scene always goes";
    EXPECT_EQ(journal.CountOf("load " + scene), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "SceneInitializer InitializeScene: " + scene));
    EXPECT_EQ(StoryScenes(), Strings{scene});
    if (c.packsKept) {
        EXPECT_FALSE(log.Contains("All scenes unloaded. Unloading all assets"));
        EXPECT_EQ(AssetUnloads(TOWN), 0) << "no pack unloaded";
        EXPECT_EQ(AssetLoads(TOWN), townLoads) << "and none loaded again";
    } else {
        EXPECT_EQ(AssetUnloads(TOWN), 2) << "every non-global pack goes";
        EXPECT_EQ(AssetUnloads(LAKE), 2) << "the target's own too, loaded again all at once";
        EXPECT_TRUE(log.Contains(LogLevel::Info, "Loading Asset pack for scene " + scene));
    }
    EXPECT_GE(Now(), std::stod(c.timelineJumps.back()));
    EXPECT_LT(Now(), std::stod(c.timelineJumps.back()) + 1.0);
    EXPECT_TRUE(pause->IsEnabled) << "pausing is possible again";
    EXPECT_EQ(noteSink.notes,
              (Strings{fmt::format("Jumps Jumped from=Story_010_TownSchool to={} offset={}", scene, c.offset)}));

    // The cycle runs on from there: the next boundary, then the chapter's end.
    ASSERT_TRUE(RunUntil([&] { return journal.Has("OnChapterFinish@30"); }));
    EXPECT_EQ(StoryScenes(), Strings{"Story_030_TotoHouse"}) << "nothing left behind";
    EXPECT_EQ(PacksLoaded(), std::vector<SceneNames>{HOUSE});
    EXPECT_EQ(log.Count(LogLevel::Warning), 0u) << ::testing::PrintToString(log.Messages(LogLevel::Warning));
}

INSTANTIATE_TEST_SUITE_P(
    FromTheFirstScene, Jump,
    ::testing::Values(JumpCase{"ToThePlayingSceneWithAnOffset", TOWN, 5.f, {"0", "5"}, true, {TOWN, LAKE}, {}},
                      JumpCase{"ToThePlayingSceneWithoutAnOffset", TOWN, 0.f, {"0"}, true, {TOWN, LAKE}, {}},
                      JumpCase{"ToAnotherScene", LAKE, 2.f, {"10", "12"}, false, {LAKE}, {}},
                      JumpCase{"ToASceneOutsideTheEpisode",
                               SceneNames::Story_090_Crime,
                               0.f,
                               {"0"},
                               true,
                               {TOWN, LAKE},
                               {"Couldnt set scene index for scene name Story_090_Crime"}}),
    [](const ::testing::TestParamInfo<JumpCase>& info) { return std::string(info.param.name); });

// The pause menu opens on a viewer pause: the jump runs with game time going, and its end lifts
// that pause, so the story plays on from the target.
TEST_F(JumpFixture, AJumpFromThePauseMenuEndsThePause) {
    PlayTo(3.0);
    pause->ApplicationPause(PauseReason::UserInput);
    ASSERT_EQ(world.GetClock().TimeScale(), 0.0f);
    ApplicationEvents::GoToScene.Raise(Entry(HOUSE, 1.f));
    EXPECT_EQ(world.GetClock().TimeScale(), 1.0f);
    EXPECT_FALSE(pause->IsEnabled) << "no second pause while jumping";
    ASSERT_TRUE(RunUntilLogged("JumpToSceneState OnStateExit", 40));
    EXPECT_FALSE(pause->isPaused);
    const double landed = Now();
    Frames(4);
    EXPECT_EQ(Now(), landed + 4 * FRAME) << "the story plays";
    EXPECT_EQ(PacksLoaded(), std::vector<SceneNames>{HOUSE});
}

// A jump asked for while the next scene is on its way in: that scene is waited for and unloaded
// with the rest, not left in the world when it arrives.
TEST_F(JumpFixture, ASceneStillLoadingWhenTheJumpStartsIsNotLeftBehind) {
    Build();
    ASSERT_TRUE(RunUntil([&] { return journal.Has("load Story_020_Lake@8"); }));
    ApplicationEvents::GoToScene.Raise(Entry(HOUSE, 0.f));
    ASSERT_TRUE(RunUntilLogged("JumpToSceneState OnStateExit", 40));
    Frames(8);
    EXPECT_EQ(StoryScenes(), Strings{"Story_030_TotoHouse"});
    EXPECT_EQ(journal.CountOf("unload Story_020_Lake"), 1u);
    EXPECT_EQ(PacksLoaded(), std::vector<SceneNames>{HOUSE});
    EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 0u)
        << ::testing::PrintToString(log.Messages());
}

// The return to the menu from the middle of the episode, started at the menu's choice of the last
// scene with an offset: everything of the episode goes, the choice and the offset are forgotten,
// and the next episode, started without a new choice, begins at the catalogue's first scene.
TEST_F(JumpFixture, TheReturnToTheMenuUnloadsEverythingAndForgetsTheChoice) {
    Settings().startInMenu = true;
    Build();
    ASSERT_TRUE(RunUntil([&] { return MenuShown(); }));
    EXPECT_FLOAT_EQ(session.Headset().GetEyeTextureResolutionScale(), 1.0f) << "the menu's own pixel density";
    ChooseInMenu(LAKE, 3.0);
    ASSERT_TRUE(RunUntil([&] { return Now() >= 16.0; }));
    EXPECT_FLOAT_EQ(session.Headset().GetEyeTextureResolutionScale(), 0.8f);
    ASSERT_EQ(StoryScenes(), Strings{"Story_020_Lake"});
    pause->ApplicationPause(PauseReason::UserInput);  // the pause menu is open
    log.Clear();

    ApplicationEvents::GoToMenu.Raise();
    ASSERT_TRUE(RunUntil([&] { return MenuShown(); }, 40));
    EXPECT_EQ(Entered(), (Strings{"UnloadEverythingState", "JumpToMenuState", "Menu"}));
    EXPECT_EQ(Infos(), (Strings{"LoadNextSceneState OnStateExit", "UnloadEverythingState OnStateEnter",
                                "Interrupt loading assets", "Assets loading interrupted. Unloading all scenes",
                                "All scenes unloaded. Unloading all assets", "UnloadEverythingState OnStateExit",
                                "JumpToMenuState OnStateEnter", "Application resume with reason: UserInput",
                                "JumpToMenuState OnStateExit", "Menu OnStateEnter", "Start loading menu scene assets",
                                "Menu scene assets loaded. Start loading scene", "Menu scene completely loaded",
                                "SceneInitializer InitializeScene: MenuScene",
                                "The queue execution finished with result: Success"}));
    EXPECT_EQ(StoryScenes(), Strings{});
    EXPECT_EQ(PacksLoaded(), std::vector<SceneNames>{}) << "the half-streamed next pack went too";
    EXPECT_FALSE(episodeDrawer->startingSceneOverride);
    EXPECT_EQ(Settings().startOffset, 0.0);
    EXPECT_TRUE(sceneData->scenesTimes.Empty());
    EXPECT_TRUE(sceneData->scenesData.empty());
    EXPECT_FALSE(pause->isPaused);
    EXPECT_FALSE(pause->IsEnabled) << "nothing pauses in the menu";
    EXPECT_FLOAT_EQ(session.Headset().GetEyeTextureResolutionScale(), 1.0f);
    EXPECT_NE(master->masterDirector()->GetState(), Engine::PlayState::Playing);

    log.Clear();
    ChooseInMenu(std::nullopt);
    ASSERT_TRUE(RunUntilLogged("LoadNextSceneAssetsState OnStateEnter"));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Time jump to 0")) << "the first scene, from its start";
    EXPECT_EQ(StoryScenes(), Strings{"Story_010_TownSchool"});
    const double started = Now();
    Frames(4);
    EXPECT_GT(Now(), started) << "the new episode is not frozen by the old pause";
    EXPECT_EQ(noteSink.notes, (Strings{"Menu Started buttons=0", "Menu Chose scene=Story_020_Lake offset=3",
                                       "Menu Ended", "Jumps ReturnedToMenu", "Menu Started buttons=0",
                                       "Menu Chose scene=Story_010_TownSchool offset=0", "Menu Ended"}));
    ASSERT_TRUE(RunUntil([&] { return journal.Has("OnChapterFinish@30"); }));
    EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 0u)
        << ::testing::PrintToString(log.Messages());
}

}  // namespace
