// The episode states over the small episode of EpisodeFixture.h.
#include "tests/core/EpisodeFixture.h"

using namespace EpisodeTests;

namespace {

// Checks one uninterrupted run of the three scenes (0 to 10, 10 to 20 and 20 to 30 s) against the
// complete info log and the complete journal. Both comparisons are exact and ordered, so one
// extra, missing or swapped step in the states fails the test.
TEST_F(EpisodeFixture, TheCycleStreamsEachNextSceneInLoadsItAtItsSignalAndSwitchesAtEachFinish) {
    // Both languages go in before the start, because the start announces them: the journal below
    // expects them as the numbers 1 and 2, ahead of the first scene load.
    Settings().audioLanguage = AudioLanguage::Spanish;
    Settings().subtitleLanguage = SubtitleLanguage::Chinese;
    Build();
    int mostScenes = 0;
    ASSERT_TRUE(RunUntil([&] {
        // The predicate doubles as a probe: each evaluation raises the maximum, so a short overlap
        // of scenes is caught even though it is over by the time the run ends.
        mostScenes = std::max(mostScenes, StoryScenesLoaded(world));
        return journal.Has("OnChapterFinish@30");
    }));
    // The two full comparisons below come after these extra frames, so anything the states did
    // after the chapter's end would show up in them.
    Frames(40);  // the chapter is over: nothing more happens

    EXPECT_EQ(Infos(), Concat({{"Application Quality is Standard on Quest2."},
                               EpisodeStart("Story_010_TownSchool", 0),
                               Boundary("Story_010_TownSchool", "Story_020_Lake"),
                               Boundary("Story_020_Lake", "Story_030_TotoHouse"),
                               LAST_SCENE}));
    EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 0u);
    // The first pack all at once, the next ones one asset every 0.3 s from 0.5 s of real time after
    // the start; each scene load at its signal, each switch at the finish signal, the unload behind.
    EXPECT_EQ(journal.entries, (Strings{"load asset Prop_010_0@0",
                                        "load asset Prop_010_1@0",
                                        "OnSetAudioLanguage 1 after 0 scene loads@0",
                                        "OnSetSubtitlesLanguage 2 after 0 scene loads@0",
                                        "load Story_010_TownSchool@0",
                                        "OnSceneLoaded Story_010_TownSchool@0",
                                        "load asset Prop_020_0@0.5",
                                        "load asset Prop_020_1@1",
                                        "LoadNextScene@8",
                                        "load Story_020_Lake@8",
                                        "OnSceneLoaded Story_020_Lake@8.25",
                                        "SceneFinish@10",
                                        "unload Story_010_TownSchool@10",
                                        "onSceneUnloaded Story_010_TownSchool@10.5",
                                        "load asset Prop_030_0@10.5",
                                        "load asset Prop_030_1@11",
                                        "LoadNextScene@18",
                                        "load Story_030_TotoHouse@18",
                                        "OnSceneLoaded Story_030_TotoHouse@18.25",
                                        "SceneFinish@20",
                                        "unload Story_020_Lake@20",
                                        "onSceneUnloaded Story_020_Lake@20.5",
                                        "SceneFinish@30",
                                        "OnChapterFinish@30"}));
    EXPECT_EQ(mostScenes, 2) << "never more than the current and the next story scene";
    // A pack leaves with its scene. Town's and Lake's are gone after the switches at 10 and 20 s,
    // while House's stays because no later switch unloads it.
    EXPECT_FALSE(AssetManagement::AssetManager::IsAssetPackLoaded(packs[TOWN]));
    EXPECT_FALSE(AssetManagement::AssetManager::IsAssetPackLoaded(packs[LAKE]));
    EXPECT_TRUE(AssetManagement::AssetManager::IsAssetPackLoaded(packs[HOUSE]));
    // The exact count also catches a pack given back twice, which the loaded flag above cannot
    // show.
    for (PackAsset* asset : packAssets[TOWN]) EXPECT_EQ(asset->unloads, 1) << asset->assetName;
    EXPECT_TRUE(pause->IsEnabled);
    EXPECT_FLOAT_EQ(session.Headset().GetEyeTextureResolutionScale(), 0.8f);
    EXPECT_EQ(sceneData->scenesData.size(), 1u) << "only the last scene is still recorded";
}

// A fast-forward is playback at a multiple of the speed: every signal it passes reaches the cycle,
// which goes through the same states as at speed 1 while the story runs three times as fast.
TEST_F(EpisodeFixture, AFastForwardTakesTheCycleThroughEverySceneAsAtNormalSpeed) {
    Build();
    // Speeding up starts only once the first state has been left, so the start itself runs at
    // normal speed and the fast-forward covers the cycle.
    ASSERT_TRUE(RunUntilLogged("InitializeEpisodeState OnStateExit"));
    int frames = 0;
    ASSERT_TRUE(RunUntil([&] {
        master->Controller()->MultiplyTime(3.0f);  // as the developer shortcut does while held
        ++frames;
        // Waits for the chapter's finish without naming a time, because at triple speed the steps
        // need not land on the second at which a signal sits.
        return journal.CountOf("OnChapterFinish") > 0;
    }));

    EXPECT_EQ(Infos(), Concat({{"Application Quality is Standard on Quest2."},
                               EpisodeStart("Story_010_TownSchool", 0),
                               Boundary("Story_010_TownSchool", "Story_020_Lake"),
                               Boundary("Story_020_Lake", "Story_030_TotoHouse"),
                               LAST_SCENE}));
    EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 0u)
        << ::testing::PrintToString(log.Messages());
    // Three scenes have two boundaries, hence two load signals and two unloads, but three
    // finishes, since the last scene has one too. A signal skipped by the longer steps would lower
    // one of these counts.
    EXPECT_EQ(journal.CountOf("LoadNextScene@"), 2u);
    EXPECT_EQ(journal.CountOf("SceneFinish@"), 3u);
    EXPECT_EQ(journal.CountOf("onSceneUnloaded"), 2u);
    // With frames of 0.25 s the story moves 0.75 s per frame, so 30 s take 40 frames and the limit
    // is 42. At normal speed it would take about 120.
    EXPECT_LT(frames, 30.0 / (3 * FRAME) + 2) << "three times as fast";
}

// Started on the last scene, or past its end: no next scene to stream, and the chapter ends at its
// finish signal, or at once when that has already passed.
struct LastSceneCase {
    // Seconds after the start of the last scene, which begins at 20 s: an offset of 11 gives a
    // jump target of 31, one second past the finish signal at 30.
    double offset;
    double jumpTarget;
    std::vector<std::string> warnings;
    std::string chapterFinish;
};
void PrintTo(const LastSceneCase& c, std::ostream* os) { *os << "offset " << c.offset; }
struct LastScene : EpisodeFixture, ::testing::WithParamInterface<LastSceneCase> {};

TEST_P(LastScene, GoesStraightToTheShutdownAndFinishesTheChapterLoadingNothingMore) {
    const LastSceneCase& c = GetParam();
    Settings().startScene = HOUSE;
    Settings().startOffset = c.offset;
    Build();
    // Waits for a chapter finish at whatever time, so that a wrong time fails in the exact check
    // below and not as a run that times out.
    ASSERT_TRUE(RunUntil([&] { return journal.CountOf("OnChapterFinish") > 0; }));
    Frames(40);

    EXPECT_EQ(Infos(), Concat({{"Application Quality is Standard on Quest2."},
                               EpisodeStart("Story_030_TotoHouse", c.jumpTarget),
                               LAST_SCENE}));
    EXPECT_EQ(log.Messages(LogLevel::Warning), c.warnings);
    // Counted after the extra frames: a late start must not end the chapter once at entry and then
    // again.
    EXPECT_EQ(journal.CountOf("OnChapterFinish"), 1u);
    EXPECT_TRUE(journal.Has(c.chapterFinish));
    // No unload is expected either, so the only scene remains loaded after the chapter has
    // finished.
    EXPECT_EQ(journal.CountOf("load "), 3u) << "the last scene and its two assets, nothing else";
    EXPECT_EQ(journal.CountOf("load Story_030_TotoHouse"), 1u);
    EXPECT_EQ(journal.CountOf("unload"), 0u);
}

// The first case reaches the finish signal by playing from 20 to 30 s. The second jumps to 31,
// where that signal can no longer arrive, so the state has to notice this on entry and warn. Its
// finish is still journalled at 30.
INSTANTIATE_TEST_SUITE_P(
    Start, LastScene,
    ::testing::Values(LastSceneCase{0.0, 20.0, {}, "OnChapterFinish@30"},
                      LastSceneCase{
                          11.0,
                          31.0,
                          {"The finish signal of the scene Story_030_TotoHouse has already passed. Finishing the "
                           "chapter at once."},
                          "OnChapterFinish@30"}));

// Covers a pack that is still incomplete when the load signal arrives at 8 s. The signal wins: the
// state is left, the scene loads without its pack, and the half-loaded pack is given back.
TEST_F(EpisodeFixture, ASignalBeforeThePackInterruptsItAndLoadsTheSceneAtOnceWithoutIt) {
    Build();
    // Set before the first frame of the run below, because the pack starts streaming 0.5 s after
    // the start. The first asset still comes in, which leaves something to give back.
    packAssets[LAKE][1]->hold = true;  // the second asset never comes in
    ASSERT_TRUE(RunUntil([&] { return journal.Has("LoadNextScene@8"); }));

    EXPECT_EQ(
        log.Messages(LogLevel::Warning),
        Strings{
            "It is time to load the scene Story_020_Lake but the assets are not yet loaded. Forcing state change."});
    EXPECT_TRUE(journal.Has("load Story_020_Lake@8")) << "at the signal";
    // A snapshot taken at the signal. Later packs complete normally and log the same messages, so
    // the search and the count below must not see them.
    Strings infos = Infos();
    // The first exit of this state belongs to the Lake pack, as the cycle enters it for Lake
    // before House. The entry right after it shows which state took over.
    auto warned = std::find(infos.begin(), infos.end(), "LoadNextSceneAssetsState OnStateExit");
    ASSERT_NE(warned, infos.end());
    EXPECT_EQ(*(warned + 1), "LoadNextSceneState OnStateEnter, loading : Story_020_Lake") << "without its pack";
    EXPECT_EQ(std::count(infos.begin(), infos.end(), "Finished loading next scene assets"), 0);

    // Four frames make one second, comfortably more than the 0.3 s tick that notices the
    // interruption.
    Frames(4);  // the interruption reports at the next 0.3 s tick and gives back what had come in
    EXPECT_TRUE(log.Contains(LogLevel::Info, "InterrupAssetLoading"));
    // Only the first asset had come in, so it is the one that must be unloaded, and exactly once.
    EXPECT_EQ(packAssets[LAKE][0]->unloads, 1);
    EXPECT_FALSE(AssetManagement::AssetManager::IsAssetPackLoaded(packs[LAKE]));

    ASSERT_TRUE(RunUntil([&] { return journal.Has("OnChapterFinish@30"); }));
    // The second warning belongs to Lake's unload at 20 s, when there is no pack left to release.
    // House's pack adds none, so the interruption does not carry over to the next boundary.
    EXPECT_EQ(
        log.Messages(LogLevel::Warning),
        (Strings{"It is time to load the scene Story_020_Lake but the assets are not yet loaded. Forcing state change.",
                 "Scene Story_020_Lake assets were not loaded"}))
        << "the cycle goes on past the scene that played without its pack";
    EXPECT_TRUE(journal.Has("load Story_030_TotoHouse@18"));
    // In the normal run this event follows at 20.5, half a second after the unload began. Here it
    // carries the same time as the switch.
    EXPECT_TRUE(journal.Has("onSceneUnloaded Story_020_Lake@20")) << "no pack to unload: at once after the scene";
}

// Covers a finish signal that passes while the next scene is still loading. The signal is not
// repeated, so the state must remember or detect that it is late and switch as soon as the scene
// arrives.
TEST_F(EpisodeFixture, ASceneLoadedAfterItsPredecessorsEndTakesOverAtOnce) {
    Build();
    // The load still begins at its signal at 8 s but cannot complete until released, so the finish
    // at 10 s finds no scene to switch to.
    scenes[LAKE]->hold = true;
    ASSERT_TRUE(RunUntil([&] { return Now() >= 11.0; }));
    EXPECT_TRUE(journal.Has("SceneFinish@10")) << "passed while the next scene was still loading";
    // The old scene must stay until there is something to replace it: shutting it down here would
    // leave the viewer without a story scene.
    EXPECT_FALSE(log.Contains("ShutdownCurrentSceneState OnStateEnter"));

    scenes[LAKE]->Release();
    // Stops as soon as the warning is logged, so that the last two journal entries are still the
    // late load and the switch it caused.
    ASSERT_TRUE(RunUntilLogged("Scene loaded after the signal", 10));
    EXPECT_EQ(log.Messages(LogLevel::Warning), Strings{"Scene loaded after the signal"});
    // The exact second depends on when the release takes effect, so it is read from the entry: the
    // text after the @ is the time, and the unload must carry the same one.
    const std::string loadedAt = journal.entries[journal.entries.size() - 2];
    EXPECT_EQ(loadedAt.substr(0, loadedAt.find('@')), "OnSceneLoaded Story_020_Lake");
    EXPECT_EQ(journal.entries.back(), "unload Story_010_TownSchool" + loadedAt.substr(loadedAt.find('@')))
        << "switched in the frame the scene came in, without a finish signal";
    Strings infos = Infos();
    auto shutdown = std::find(infos.begin(), infos.end(), "ShutdownCurrentSceneState OnStateEnter");
    ASSERT_NE(shutdown, infos.end());
    // Four consecutive messages show that the shutdown state is entered and left without any other
    // state in between, and that the cycle then goes on to initialise the new scene.
    EXPECT_EQ(Strings(shutdown, shutdown + 4),
              (Strings{"ShutdownCurrentSceneState OnStateEnter", "Scene Finished",
                       "ShutdownCurrentSceneState OnStateExit", "InitializeSceneState OnStateEnter"}));

    ASSERT_TRUE(RunUntil([&] { return journal.Has("OnChapterFinish@30"); }));
    EXPECT_TRUE(journal.Has("load Story_030_TotoHouse@18")) << "the cycle goes on as usual";
}

// Covers a load that ends in failure. The cycle must not depend on a loaded event, which does not
// come in this case, or it would stand still at the first boundary.
TEST_F(EpisodeFixture, ANextSceneThatFailsToLoadIsReportedAndTheCycleGoesOn) {
    Build();
    // Removed after the build but well before the signal at 8 s, so the episode still lists the
    // scene and only the load itself finds nothing.
    std::filesystem::remove(episode.Path() / "scenes/Story_020_Lake.scene.json");
    ASSERT_TRUE(RunUntil([&] { return journal.Has("OnChapterFinish@30"); }));

    EXPECT_TRUE(log.Contains(LogLevel::Error, "Scene Story_020_Lake could not be loaded"));
    EXPECT_EQ(journal.CountOf("OnSceneLoaded Story_020_Lake"), 0u) << "no scene to announce";
    EXPECT_TRUE(journal.Has("unload Story_010_TownSchool@10")) << "the switch still happens at the finish signal";
    EXPECT_TRUE(journal.Has("load Story_030_TotoHouse@18")) << "and the cycle goes on to the next boundary";
    EXPECT_TRUE(journal.Has("OnSceneLoaded Story_030_TotoHouse@18.25"));
}

// Uses a scene name that exists as a value but has no entry in this episode. The lookup warns and
// the start reports an error, and both messages are expected exactly once.
TEST_F(EpisodeFixture, AStartSceneOutsideTheEpisodeOrderIsReportedAndNothingStarts) {
    Settings().startScene = SceneNames::Story_090_Crime;
    Build();
    // Long enough for the first pack, the first scene and the half-second wait, had the start
    // wrongly gone ahead.
    Frames(100);

    EXPECT_EQ(
        log.Messages(LogLevel::Warning),
        Strings{
            "No scene data found for scene: Story_090_Crime. Please add its representation to the ChapterDataDrawer"});
    EXPECT_EQ(log.Messages(LogLevel::Error),
              Strings{"There is no current scene: the episode cannot start at Story_090_Crime"});
    // The short text matches asset loads as well as scene loads, so one count rules out both.
    EXPECT_EQ(journal.CountOf("load"), 0u) << "no pack and no scene";
    EXPECT_EQ(journal.CountOf("OnSetAudioLanguage"), 1u) << "the rest of the start still runs";
    EXPECT_TRUE(pause->IsEnabled);
    EXPECT_FALSE(log.Contains("LoadNextSceneAssetsState OnStateEnter")) << "no cycle without a current scene";
}

// Pausing is allowed from the episode's start, while the first scene is still loading; the story
// that starts playing afterwards must come up frozen until the pause ends.
TEST_F(EpisodeFixture, APauseFromBeforeTheStoryPlaysHoldsItFrozenUntilTheResume) {
    Build();
    ASSERT_TRUE(RunUntil([&] { return journal.Has("load Story_010_TownSchool@0"); }));
    // This must come before the story plays: the pause has no running playback to stop yet, so it
    // has to be applied when playback begins.
    pause->ApplicationPause(PauseReason::DevInput);  // game time runs on: only the story's own freeze holds it
    ASSERT_TRUE(pause->isPaused);
    // The start carries on to the cycle during this pause, which shows that only the story is held
    // and not the states.
    ASSERT_TRUE(RunUntilLogged("LoadNextSceneAssetsState OnStateEnter"));
    ASSERT_TRUE(log.Contains(LogLevel::Info, "Time jump to 0"));
    Frames(8);
    // Eight frames would have moved the story by 2 s. The exact comparison with zero also rejects
    // a single step slipping through before the freeze.
    EXPECT_EQ(Now(), 0.0) << "the story stays where the pause found it";

    pause->ApplicationResume(PauseReason::DevInput);
    Frames(4);
    // Four frames after the resume must give exactly four steps: fewer would mean a lost frame,
    // more would mean that the paused time was caught up.
    EXPECT_EQ(Now(), 4 * FRAME) << "and moves on from there";
    ASSERT_TRUE(RunUntil([&] { return journal.Has("OnChapterFinish@30"); }));
}

// Adds the overlay and the camera that the other tests do without, and checks both sides of the
// half-second wait: view closed just after the first scene plays, open once the state is left.
TEST_F(EpisodeFixture, TheViewOpensAndTheCycleStartsHalfASecondOfRealTimeAfterTheFirstScenePlays) {
    Build();
    // The loading overlay as initialisation leaves it: shown.
    Engine::GameObject* overlayObject = world.CreateGameObject("Overlay");
    auto* cube =
        world.CreateGameObject("Cube", nullptr, overlayObject->GetTransform())->AddComponent<Engine::CompositorLayer>();
    auto* overlay = overlayObject->AddComponent<VROverlay>();
    overlay->loadingCubeOverlay = cube;
    overlay->Show(false);
    // A camera rig whose view is closed.
    Engine::GameObject* rig = world.CreateGameObject("Rig");
    // The rig stays inactive until the controller's references are set, so whatever the controller
    // does on activation finds them in place. The assertion after activation confirms that it is
    // the instance the states will reach.
    rig->SetActive(false);
    Engine::GameObject* parent = world.CreateGameObject("Parent", nullptr, rig->GetTransform());
    auto* camera = world.CreateGameObject("Camera", nullptr, parent->GetTransform())->AddComponent<Engine::Camera>();
    auto* controller = rig->AddComponent<CameraController>();
    controller->cameraRig = rig->GetTransform();
    controller->cameraParent = parent->GetTransform();
    controller->mainCamera = camera;
    rig->SetActive(true);
    ASSERT_EQ(CameraController::Instance(), controller);
    // Closes the view, which the empty culling mask below confirms, so that a later full mask can
    // only come from the start of the episode.
    controller->CameraDisable();

    ASSERT_TRUE(RunUntilLogged("Time jump to 0"));
    // One frame is 0.25 s, half of the wait, so neither the overlay nor the camera may have
    // changed yet.
    Frames(1);
    EXPECT_TRUE(cube->IsEnabled()) << "still loading as far as the viewer can tell";
    EXPECT_EQ(camera->cullingMask, 0);
    ASSERT_TRUE(RunUntilLogged("InitializeEpisodeState OnStateExit"));
    EXPECT_TRUE(journal.Has("load asset Prop_020_0@0.5"))
        << "the cycle began 0.5 s after the first scene started playing";
    EXPECT_FALSE(cube->IsEnabled()) << "the overlay is hidden";
    EXPECT_EQ(camera->cullingMask, Engine::Camera::EVERYTHING) << "the view is open";
}

// That half second is real time: a viewer pause (game time stopped) while the first scene loads
// does not hold the view closed or the cycle back; the story itself stays frozen.
TEST_F(EpisodeFixture, TheCycleStartsHalfASecondOfRealTimeAfterTheFirstSceneEvenWhilePaused) {
    Build();
    ASSERT_TRUE(RunUntil([&] { return journal.Has("load Story_010_TownSchool@0"); }));
    // Unlike the developer's pause in the test above, this reason sets the time scale to zero, so
    // a wait counted in game time would not end.
    pause->ApplicationPause(PauseReason::UserInput);
    ASSERT_EQ(world.GetClock().TimeScale(), 0.0f);
    ASSERT_TRUE(RunUntilLogged("Time jump to 0", 10));
    Frames(1);
    EXPECT_FALSE(log.Contains("InitializeEpisodeState OnStateExit"));
    // Together with the frame already run, the wait is over well within this limit. Leaving the
    // state is what opens the view and starts the cycle.
    EXPECT_TRUE(RunUntilLogged("InitializeEpisodeState OnStateExit", 3)) << "0.5 s of real time is two frames";
    EXPECT_TRUE(log.Contains("LoadNextSceneAssetsState OnStateEnter"));
    EXPECT_EQ(Now(), 0.0);
}

// Leaves the first state while its scene load is under way. The pending load may still complete,
// but its continuation must not push the machine back into the episode after the menu has taken
// over.
TEST_F(EpisodeFixture, LeavingTheEpisodeStartMidwayEndsWhatItHadStarted) {
    Build();
    ASSERT_TRUE(RunUntil([&] { return journal.Has("load Story_010_TownSchool@0"); }));
    fsm->ChangeState("MenuState");  // taken out of the episode while its first scene is loading
    // Gives the abandoned load time to complete, so the checks below cover its late arrival and
    // not merely its absence.
    Frames(20);
    const Strings infos = Infos();
    const auto exit = std::find(infos.begin(), infos.end(), "InitializeEpisodeState OnStateExit");
    ASSERT_NE(exit, infos.end());
    // The menu's entry directly follows the exit, so the abandoned state logs nothing in between.
    EXPECT_EQ(*(exit + 1), "Menu OnStateEnter");
    EXPECT_FALSE(journal.Has("OnSceneLoaded Story_010_TownSchool@0")) << "the late load drives nothing";
    EXPECT_EQ(dynamic_cast<SubFSM*>(fsm->States().Find("PlayChapterState"))->CurrentState(), nullptr)
        << "nothing entered the cycle behind the machine's back";

    // What the return to the menu would have cleared; then the episode is played again from the
    // menu, with the same states.
    bool cleared = false;
    // The pack is released from the scene's callback, so its assets go only after the scene that
    // uses them. The flag is set in the inner callback and therefore stands for both steps.
    SceneManagment::SceneManager::UnloadSceneAsync(scenes[TOWN], [&] {
        AssetManagement::AssetManager::UnloadAssetPack(packs[TOWN], AssetManagement::LoadType::AllAtOnce,
                                                       [&] { cleared = true; });
    });
    ASSERT_TRUE(RunUntil([&] { return cleared; }, 10));
    sceneData->ClearSceneData();
    // Only the log is emptied, so the warning and error counts below cover the second run alone.
    // The journal keeps both runs.
    log.Clear();
    ChooseInMenu(std::nullopt);
    ASSERT_TRUE(RunUntil([&] { return journal.Has("OnChapterFinish@30"); }));
    EXPECT_EQ(log.Count(LogLevel::Error) + log.Count(LogLevel::Warning), 0u);
    // Since the journal spans both runs, a count of one means that the second run announced the
    // scene and the abandoned load did not.
    EXPECT_EQ(journal.CountOf("OnSceneLoaded Story_010_TownSchool"), 1u);
}

// Where the episode starts: the settings' scene and offset straight from initialisation, or the
// menu's choice (the catalogue's first scene without one) after the menu.
struct StartCase {
    const char* name;
    bool startInMenu;
    SceneNames startScene;
    double offset;
    // Empty means that nothing was chosen. With the menu in use, the episode then starts at the
    // first scene of the catalogue and not at the one in the settings.
    std::optional<SceneNames> menuChoice;
    SceneNames expectedScene;
    double jumpTarget;
};
void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }
struct StartOfEpisode : EpisodeFixture, ::testing::WithParamInterface<StartCase> {};

TEST_P(StartOfEpisode, StartsAtTheChosenSceneWithTheOffset) {
    const StartCase& c = GetParam();
    Settings().startInMenu = c.startInMenu;
    Settings().startScene = c.startScene;
    Settings().startOffset = c.offset;
    Build();
    if (c.startInMenu) {
        ASSERT_TRUE(RunUntil([&] { return MenuShown(); }));
        // The check runs while the menu is showing, so a pack or scene loaded ahead of the choice
        // would already be in the journal.
        EXPECT_EQ(journal.entries, Strings{}) << "nothing of the episode before the menu is left";
        ChooseInMenu(c.menuChoice);
    } else if (c.menuChoice) {
        episodeDrawer->OverrideStartingScene(*c.menuChoice);
    }
    ASSERT_TRUE(RunUntilLogged("LoadNextSceneAssetsState OnStateEnter")) << ::testing::PrintToString(log.Messages());

    const std::string scene = ToString(c.expectedScene);
    // The scene finally used is written back to the settings: in the case without a choice they
    // begin at Lake and must end at Town.
    EXPECT_EQ(Settings().startScene, c.expectedScene);
    EXPECT_TRUE(log.Contains(LogLevel::Info, fmt::format("Time jump to {}", c.jumpTarget)));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "SceneInitializer InitializeScene: " + scene));
    EXPECT_EQ(journal.CountOf("load Story_"), 1u);
    EXPECT_EQ(journal.CountOf("load " + scene), 1u);
    // The three digits of the scene name select its assets: Story_020_Lake gives 020, so both
    // Prop_020 assets are expected.
    EXPECT_EQ(journal.CountOf("load asset Prop_" + scene.substr(6, 3)), 2u);
    // The state searched for is entered about 0.5 s after the jump, so the story has moved on a
    // little. The window of one second allows for that and still tells the scenes apart.
    EXPECT_GE(Now(), c.jumpTarget);
    EXPECT_LT(Now(), c.jumpTarget + 1.0);
}

// Lake begins at 10 s, so its offset of 3 gives 13. House begins at 20 and Town at 0, and both run
// without an offset.
INSTANTIATE_TEST_SUITE_P(
    Settings, StartOfEpisode,
    ::testing::Values(StartCase{"StraightIntoTheEpisode", false, LAKE, 3.0, std::nullopt, LAKE, 13.0},
                      StartCase{"ThroughTheMenuWithItsChoice", true, TOWN, 0.0, HOUSE, HOUSE, 20.0},
                      StartCase{"ThroughTheMenuWithoutAChoice", true, LAKE, 0.0, std::nullopt, TOWN, 0.0}),
    [](const ::testing::TestParamInfo<StartCase>& info) { return std::string(info.param.name); });

// Entered after the current scene's load-next signal has passed (here by a start offset, as after
// a jump), the cycle does not wait for a signal that will not come again.
struct PassedSignalCase {
    const char* name;
    double offset;
    // When true, the test loads Lake's pack itself before the run, which separates a late scene
    // load from a late pack load.
    bool packAlreadyIn;
    Strings warnings;
    std::string sceneLoad;
};
void PrintTo(const PassedSignalCase& c, std::ostream* os) { *os << c.name; }
struct PassedSignal : EpisodeFixture, ::testing::WithParamInterface<PassedSignalCase> {};

TEST_P(PassedSignal, LoadsTheNextSceneWithoutWaitingForItsSignal) {
    const PassedSignalCase& c = GetParam();
    Settings().startOffset = c.offset;
    Build();
    if (c.packAlreadyIn)
        AssetManagement::AssetManager::LoadAssetPack(packs[LAKE], AssetManagement::LoadType::AllAtOnce, nullptr);
    // Running to the end of the chapter shows that the late entry disturbs only its own boundary.
    ASSERT_TRUE(RunUntil([&] { return journal.Has("OnChapterFinish@30"); }));

    EXPECT_EQ(log.Messages(LogLevel::Warning), c.warnings);
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
    EXPECT_TRUE(log.Contains(LogLevel::Info,
                             "The time to load the scene Story_020_Lake has already passed. Loading it at once."));
    EXPECT_TRUE(journal.Has(c.sceneLoad)) << "loaded on entering, at once";
    // This signal sits at 8 s and each case starts beyond it, so a state that waited for it would
    // hang here.
    EXPECT_FALSE(journal.Has("LoadNextScene@8")) << "the signal was behind the playhead";
    EXPECT_TRUE(log.Contains(LogLevel::Info, "SceneInitializer InitializeScene: Story_020_Lake"));
    EXPECT_TRUE(journal.Has("load Story_030_TotoHouse@18")) << "the next boundary is the usual one";
    EXPECT_TRUE(AssetManagement::AssetManager::IsAssetPackLoaded(packs[HOUSE]));
}

// The cycle starts 0.5 s after the jump and a missing pack takes another 0.5 s: 8.25 becomes 9.25,
// and 9.75 becomes 10.75. With the pack in, 8.5 becomes 9. The last case also passes the finish at
// 10 s, so the scene arrives late and the second warning follows.
INSTANTIATE_TEST_SUITE_P(
    Jump, PassedSignal,
    ::testing::Values(
        PassedSignalCase{"PackStillToLoad",
                         8.25,
                         false,
                         {"The time to load the scene Story_020_Lake has already passed. Loading its assets at once."},
                         "load Story_020_Lake@9.25"},
        PassedSignalCase{"PackAlreadyIn", 8.5, true, {}, "load Story_020_Lake@9"},
        PassedSignalCase{"PastTheSceneEnd",
                         9.75,
                         false,
                         {"The time to load the scene Story_020_Lake has already passed. Loading its assets at once.",
                          "Scene loaded after the signal"},
                         "load Story_020_Lake@10.75"}),
    [](const ::testing::TestParamInfo<PassedSignalCase>& info) { return std::string(info.param.name); });

// The authoring tool's pipeline: the scenes are open already, the master timeline holds the editor
// timeline, and the machine is built for the editor pipeline.
struct EditorEpisode : EpisodeFixture {
    struct Span {
        SceneNames scene;
        double start, duration;
    };
    std::vector<PackAsset*> editorAssets;

    // Builds the stage and starts the machine as its last step. Spans must be given in story
    // order, because the first one is treated as the lowest scene. The number of assets decides
    // whether playback can start at all.
    void Open(int assets, const std::vector<Span>& spans = {{TOWN, 0.0, 10.0}, {LAKE, 10.0, 10.0}}) {
        episodeData = Own<EpisodeData>("Episode01");
        for (const Span& span : spans) {
            auto* track = source->CreateTrack<Engine::NestedPlayerTrack>(ToString(span.scene));
            track->CreateClip<Engine::NestedPlayerClip>(span.start, span.duration, ToString(span.scene));
        }
        for (int i = 0; i < assets; ++i) {
            const std::string name = fmt::format("Editor_{}", i);
            // Each asset needs a real file behind its key, so a small one is written into the
            // episode's folder before the key is set up.
            episode.Write("assets/Streamed/" + name + ".asset.json", R"({"type": "SignalAsset"})");
            auto* asset = Own<PackAsset>(name);
            asset->Setup(name, Engine::AddressableKey{"assets/Streamed/" + name});
            asset->journal = &journal;
            editorAssets.push_back(asset);
        }
        world.CreateScene("Boot");
        Engine::GameObject* catalogue = world.CreateGameObject("SceneCatalogue");
        sceneData = catalogue->AddComponent<SceneDataDrawer>();
        pause = world.CreateGameObject("PauseManager")->AddComponent<PauseManager>();
        manager = world.CreateGameObject("ApplicationManager")->AddComponent<ApplicationManager>();
        BuildMasterTimeline(true);
        // Needs the master timeline built just above, since the scene times are taken from it.
        sceneData->CacheScenesTimes();  // the editor pipeline's initialisation does this
        // Opened in the tool later scenes first: the episode still starts at the lowest. That one is
        // shown by its short name, the others by their full ones.
        for (size_t i = spans.size(); i-- > 0;) {
            const std::string full = ToString(spans[i].scene);
            // Dropping the first six characters turns Story_010_TownSchool into 010_TownSchool, so
            // scene lookups have to work with both forms of the name.
            const std::string name = i == 0 ? full.substr(6) : full;
            Engine::Scene* scene = world.CreateScene(name);
            Engine::GameObject* root = world.CreateGameObject(name, scene);
            root->AddComponent<Engine::TimelinePlayer>()->playOnAwake = false;
            root->AddComponent<SceneInitializer>();
        }
        Frames(1);  // the manager's and the catalogue's first frame (the manager builds no machine here)
        // Drops what the setup logged, so the tests can compare the log exactly from the machine's
        // start.
        log.Clear();

        Engine::GameObject* machine = world.CreateGameObject("GameFSM");
        fsm = machine->AddComponent<FSM>();
        initializer = machine->AddComponent<FSMInitializer>();
        initializer->initializationState = world.CreateGameObject("Initialization")->AddComponent<BootState>();
        menuState = world.CreateGameObject("Menu")->AddComponent<MenuState>();
        menuState->SetPipeline(Pipeline::EditorPipeline);
        initializer->menuState = menuState;
        // The list must be complete before Init, which starts loading from it at once.
        for (PackAsset* asset : editorAssets) initializer->editorAssetsToLoad.emplace_back(asset);
        initializer->Init(Pipeline::EditorPipeline);
    }
};

TEST_F(EditorEpisode, PlaysFromTheFirstOpenSceneOnceItsAssetsAreInAndInitialisesEachSceneAtItsStart) {
    Open(2);
    // The open scenes are announced in the order they were opened, Lake first, and no scene load
    // appears because they are already there.
    EXPECT_EQ(journal.entries, (Strings{"OnSceneLoaded Story_020_Lake@0", "OnSceneLoaded 010_TownSchool@0",
                                        "load asset Editor_0@0", "load asset Editor_1@0"}));
    EXPECT_EQ(Infos(), Strings{"Pixel Density set to 0.8 in Quest2."}) << "the state logs nothing of its own";
    EXPECT_TRUE(pause->IsEnabled);
    EXPECT_EQ(sceneData->scenesData.size(), 2u);

    Frames(1);
    EXPECT_FALSE(log.Contains("Time jump to")) << "not before the assets are in";
    ASSERT_TRUE(RunUntilLogged("SceneInitializer InitializeScene: 010_TownSchool", 10));
    EXPECT_EQ(Infos(), (Strings{"Pixel Density set to 0.8 in Quest2.", "Time jump to 0",
                                "SceneInitializer InitializeScene: 010_TownSchool",
                                "The queue execution finished with result: Success"}));
    EXPECT_EQ(master->masterDirector()->GetState(), Engine::PlayState::Playing);

    ASSERT_TRUE(RunUntil([&] { return Now() >= 10.0; }));
    EXPECT_TRUE(journal.Has("SceneFinish@10"));
    // The finish at 10 s looks up the scene at 11 s, which is Lake.
    EXPECT_TRUE(log.Contains(LogLevel::Info, "SceneInitializer InitializeScene: Story_020_Lake"))
        << "the scene 1 s ahead";
    ASSERT_TRUE(RunUntil([&] { return Now() >= 20.0; }));  // the end of the story
    // The finish at 20 s would look up 21 s, beyond the last scene. These frames give that lookup
    // time to warn, which it must not do.
    Frames(8);
    EXPECT_TRUE(journal.Has("SceneFinish@20"));
    EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 0u)
        << "the story's last finish has no scene ahead to look up: " << ::testing::PrintToString(log.Messages());

    fsm->ChangeState("MenuState");  // leaving gives the assets back and stops listening
    for (PackAsset* asset : editorAssets) EXPECT_EQ(asset->unloads, 1) << asset->assetName;
    // Cleared so that the initialisations from the run do not hide the result. The signal is then
    // raised by hand, and a handler still subscribed would log a new one.
    log.Clear();
    ApplicationEvents::OnSceneFinish.Raise();
    EXPECT_FALSE(log.Contains("SceneInitializer InitializeScene"));
}

// Each finish signal starts the scene one second ahead of the story's clock, here past a scene
// shorter than that.
TEST_F(EditorEpisode, AFinishInitialisesTheSceneOneSecondAheadOfIt) {
    // Lake covers 10 to 10.5 s and House 10.5 to 11.5, so the finish at 10 looks at 11 and finds
    // House. Lake is passed over.
    Open(1, {{TOWN, 0.0, 10.0}, {LAKE, 10.0, 0.5}, {HOUSE, 10.5, 1.0}});
    ASSERT_TRUE(RunUntil([&] { return journal.Has("SceneFinish@10"); }));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "SceneInitializer InitializeScene: Story_030_TotoHouse"))
        << "the scene at 11 s";
    EXPECT_FALSE(log.Contains(LogLevel::Info, "SceneInitializer InitializeScene: Story_020_Lake"));
    EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 0u)
        << ::testing::PrintToString(log.Messages());
}

// Playback starts when the last of the assets is in: without any it cannot start, which is said.
TEST_F(EditorEpisode, WithoutAssetsToLoadItSaysSoAndDoesNotStart) {
    Open(0);
    EXPECT_EQ(log.Messages(LogLevel::Error), Strings{"FSMInitializer.editorAssetsToLoad is empty: playback starts when "
                                                     "its last asset is in, so it does not start"});
    // Five seconds of frames show that playback is not merely delayed. The error above is expected
    // as soon as the machine starts.
    Frames(20);
    EXPECT_FALSE(log.Contains("Time jump to"));
    EXPECT_NE(master->masterDirector()->GetState(), Engine::PlayState::Playing);
    EXPECT_TRUE(pause->IsEnabled) << "the rest of the start still ran";
}

}  // namespace
