/*
 * Checks the master timeline from authored scenes to raised signals: scene clips are turned into
 * an installed timeline, a player runs its graph, and signals reach a receiver that notes each as
 * name@time. The fixture's Install has to come before playback. Tests then drive the world frame
 * by frame, 0.25 s each, and compare the time and the notes exactly. Most of them use three scenes
 * ending at 100, 250 and 400. The later tests generate the editor timeline instead, whose clips
 * drive the players of scenes that are open.
 */
#include "TimelineTestKit.h"
#include "timeline/EditorMasterTimelineGenerator.h"

using namespace TimelineTest;

namespace {

TEST_F(MasterFixture, PlaybackRaisesEachSignalOnceAtItsTime) {
    ThreeScenes();
    Install(2.0);
    // The chapter's end is authored content: a "ChapterFinish" signal on the played timeline.
    signalTrack->CreateMarker<Engine::SignalEmitter>(400.0, chapterFinish);
    // Install has already built the graph by now, so it is built again to take in the marker added
    // after it.
    player->RebuildGraph();
    master->Play();
    PlayUntil(400.0);
    Frames(8);  // held at the end: nothing fires again
    // Install(2.0) puts LoadNextScene 2 s before a scene's end, so 100 gives 98 and 250 gives 248.
    // The last scene has nothing after it to load and raises only SceneFinish, in the same frame
    // as the chapter's own signal.
    EXPECT_EQ(raised, (Strings{"LoadNextScene@98", "SceneFinish@100", "LoadNextScene@248", "SceneFinish@250",
                               "SceneFinish@400", "ChapterFinish@400"}));
    EXPECT_EQ(player->GetState(), PlayState::Playing);
    EXPECT_EQ(Time(), 400.0);
}

// Signals fire when playback passes them. A jump moves the time without passing anything, so
// whatever lies between the old and the new time stays silent, and playback from the new time
// raises only what comes after it.
TEST_F(MasterFixture, SeeksAndJumpsFireNothingOnTheWay) {
    ThreeScenes();
    Install(2.0);
    signalTrack->CreateMarker<Engine::SignalEmitter>(400.0, chapterFinish);
    player->RebuildGraph();
    master->Play();
    PlayUntil(50.0);
    master->JumpToScene(SceneNames::Story_020_Lake, 147.0);  // to 247, past 98, 100
    Frames(1);
    // One frame past the jump: 100 + 147 + 0.25. The signals at 98 and 100 were skipped on the way
    // from 50.
    EXPECT_EQ(Time(), 247.25);
    EXPECT_TRUE(raised.empty());
    PlayUntil(251.0);
    EXPECT_EQ(raised, (Strings{"LoadNextScene@248", "SceneFinish@250"}));
    master->Controller()->JumpTo(1000.0);  // past the last scene's finish and the chapter's end
    Frames(4);
    master->Evaluate();
    // The jump to 1000 is held at the timeline's end, and the frames after it do not move it.
    EXPECT_EQ(Time(), 400.0);
    EXPECT_EQ(raised.size(), 2u) << "a seek onto the signals passes none of them";
}

TEST_F(MasterFixture, JumpToSceneLogsTheTargetAndClampsIt) {
    ThreeScenes();
    Install();
    struct Case {
        SceneNames scene;
        double offset;
        const char* logged;
        double time;
    };
    const Case cases[] = {
        {SceneNames::Story_020_Lake, 30.0, "Time jump to 130", 130.0},
        {SceneNames::Story_030_TotoHouse, 200.5, "Time jump to 450.5", 400.0},
        {SceneNames::Story_010_TownSchool, -5.0, "Time jump to -5", 0.0},
        {SceneNames::Story_030_TotoHouse, 0.0, "Time jump to 250", 250.0},
    };
    for (const Case& c : cases) {
        logs.Clear();
        master->JumpToScene(c.scene, c.offset);
        EXPECT_EQ(logs.Messages(LogLevel::Info), Strings{c.logged});
        EXPECT_EQ(Time(), c.time) << c.logged;
    }

    logs.Clear();
    master->JumpToScene(SceneNames::Story_170_Epilogue, 1.0);  // no times registered
    // Still the 250 of the last case above: a scene without times logs its message and leaves the
    // time alone.
    EXPECT_EQ(Time(), 250.0);
    EXPECT_EQ(logs.Messages(), Strings{"There are no times registered for scene Story_170_Epilogue"});
}

// Pause sets the speed of the graph's root to 0 and leaves the player in its Playing state. Code
// that asks for the state therefore cannot tell a frozen story from a running one; the speed can.
TEST_F(MasterFixture, PauseFreezesTheGraphWhileStillPlayingAndResumeGoesOnFromThere) {
    ThreeScenes();
    Install(2.0);
    master->Play();
    PlayUntil(97.0);
    master->Pause();
    EXPECT_EQ(player->GetState(), PlayState::Playing);
    EXPECT_EQ(player->GetGraph()->GetRoot(0).GetSpeed(), 0.0);
    Frames(20);
    // At normal speed 20 frames would have reached 102 and raised the signals at 98 and 100.
    EXPECT_EQ(Time(), 97.0);
    EXPECT_TRUE(raised.empty());

    master->JumpToScene(SceneNames::Story_020_Lake, -3.5);  // 96.5, still frozen
    Frames(4);
    // The freeze stops frames from moving the time, but a jump still does: 100 - 3.5.
    EXPECT_EQ(Time(), 96.5);
    master->Resume();
    PlayUntil(100.0);
    EXPECT_EQ(raised, (Strings{"LoadNextScene@98", "SceneFinish@100"}));
}

// Two different pauses are told apart here. Pause and Resume change the speed and need a player in
// the Playing state; TimelinePause and TimelineResume change the state itself. Calling Pause on a
// stopped or paused player must leave the speed at 1, or the next play would begin frozen.
TEST_F(MasterFixture, PauseAndResumeOnlyActOnAPlayingPlayer) {
    ThreeScenes();
    Install();
    master->Pause();  // stopped: nothing
    EXPECT_EQ(player->GetSpeed(), 1.0);
    master->Play();
    Frames(4);
    master->TimelinePause();
    EXPECT_EQ(player->GetState(), PlayState::Paused);
    master->Pause();  // paused by its own pause: nothing
    EXPECT_EQ(player->GetSpeed(), 1.0);
    master->TimelineResume();
    master->Pause();
    EXPECT_EQ(player->GetSpeed(), 0.0);

    // The freeze belongs to the graph's run: a stop ends it, and the next play starts unfrozen.
    master->Stop();
    EXPECT_EQ(Time(), 0.0);
    master->Resume();  // stopped: nothing to resume
    master->Play();
    Frames(2);
    EXPECT_EQ(player->GetGraph()->GetRoot(0).GetSpeed(), 1.0);
    EXPECT_EQ(Time(), 2 * FRAME);
}

// A fast-forward is playback at a multiple of normal speed: each frame's step is the multiple of the
// frame time (in place of the normal one, frozen or not), and the signals it passes fire in order,
// several in one frame included. Going backwards fires nothing and holds at 0.
TEST_F(MasterFixture, MultiplyTimeWhilePlayingPlaysPastTheSignalsAndFiresThemInOrder) {
    ThreeScenes();
    Install(2.0);
    struct Case {
        const char* name;
        std::vector<float> multipliers;  // called in this order every frame
        // Set by Pause after Play, so the graph's own speed is 0 and only the multiplied steps
        // move the time.
        bool frozen;
        double from, to;  // after 10 frames
        Strings raised;
    };
    // With 0.25 s frames, a multiplier of 4 moves 1 s a frame and 10 s in ten frames, from 90 to
    // 100. At 40 the first frame alone goes from 90 to 100, so the signal placed at 98 is noted at
    // 100, the time when that frame ends. The calls -10 and 14 sum to 4 and match the first case.
    // From 2, ten steps of -0.5 would end at -3, and the time holds at 0.
    const Case cases[] = {
        {"four times", {4.0f}, false, 90.0, 100.0, {"LoadNextScene@98", "SceneFinish@100"}},
        {"forty times: both in one frame", {40.0f}, false, 90.0, 190.0, {"LoadNextScene@100", "SceneFinish@100"}},
        {"frozen by a pause that keeps game time", {4.0f}, true, 90.0, 100.0, {"LoadNextScene@98", "SceneFinish@100"}},
        {"two calls in a frame add up", {-10.0f, 14.0f}, false, 90.0, 100.0, {"LoadNextScene@98", "SceneFinish@100"}},
        {"backwards", {-2.0f}, false, 99.0, 94.0, {}},
        {"backwards to the start", {-2.0f}, false, 2.0, 0.0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a stop, which also ends the freeze left by the case before it.
        master->Stop();
        Frames(1);  // the frame time the calls read is the last frame's
        master->Controller()->JumpTo(c.from);
        master->Play();
        if (c.frozen) master->Pause();
        // Cleared after the jump and the start, so that the list holds only what the ten
        // multiplied frames raise.
        raised.clear();
        for (int i = 0; i < 10; ++i) {
            // The calls come before the frame they belong to; the frame then takes their sum as
            // its step.
            for (float m : c.multipliers) master->MultiplyTime(m);
            Frames(1);
        }
        EXPECT_EQ(Time(), c.to);
        EXPECT_EQ(raised, c.raised);
        Frames(2);
        // A multiplier lasts for one frame. Without new calls an unfrozen graph goes on by 0.25 s
        // a frame, 0.5 s here, and a frozen one stands still again.
        EXPECT_EQ(Time(), c.to + (c.frozen ? 0.0 : 2 * FRAME)) << "then on at the graph's own speed";
    }
}

// On a stopped player no frame carries the multiplied step, so each call moves the time at once.
// Like other seeks it raises no signals.
TEST_F(MasterFixture, MultiplyTimeMovesAStoppedStoryAsASeekAndHoldsAtZero) {
    ThreeScenes();
    Install();
    master->Controller()->JumpTo(10.0);
    for (int i = 0; i < 4; ++i) {
        Frames(1);
        master->MultiplyTime(3.0f);
    }
    // Four calls of 3 × 0.25 s add 3 s to the starting 10.
    EXPECT_EQ(Time(), 13.0) << "stopped: only the multiplied time moves";
    for (int i = 0; i < 30; ++i) {
        Frames(1);
        master->MultiplyTime(-2.0f);
    }
    // Thirty steps of -0.5 s would lead from 13 to -2.
    EXPECT_EQ(Time(), 0.0);
    EXPECT_TRUE(raised.empty());
}

// A controller may be built on a null player. It then reads 0 as its time, and the jump to 3
// leaves nothing behind to be read later.
TEST_F(MasterFixture, WithoutAPlayerEveryOperationDoesNothing) {
    TimelineController none(nullptr);
    EXPECT_EQ(none.CurrentTime(), 0.0);
    none.Play();
    none.Pause();
    none.JumpTo(3.0);
    none.MultiplyTime(2.0f);
    none.ManualEvaluate();
    EXPECT_EQ(none.CurrentTime(), 0.0);

    GameObject* bare = world.CreateGameObject("Bare");
    // Has to come before the new component is added: while an instance exists, a second one
    // removes itself.
    world.DestroyImmediate(masterObject);  // the instance goes; a new one can take its place
    auto* lonely = bare->AddComponent<MasterTimeline>();
    EXPECT_EQ(MasterTimeline::Instance(), lonely);
    EXPECT_EQ(lonely->MasterTimelineAsset(), nullptr);
    lonely->Play();
    lonely->Pause();
    lonely->Evaluate();
    // Even a timeline with a null signal track is accepted when there is no player to put it on.
    lonely->SetMasterTimeline(std::make_shared<TimelineAsset>("T"), nullptr);
    EXPECT_EQ(lonely->Controller()->CurrentTime(), 0.0);
}

// The instance lives in a scene that is kept alive, so unloading the active scene does not take it
// along. A later copy never becomes the instance, not even before it is removed.
TEST_F(MasterFixture, TheFirstInstanceStaysAcrossLoadsAndASecondOneRemovesItself) {
    EXPECT_EQ(MasterTimeline::Instance(), master);
    EXPECT_TRUE(masterObject->GetScene()->IsKeepAlive());
    Engine::Scene* later = world.CreateScene("Story_020_Lake");
    GameObject* copy = world.CreateGameObject("MasterTimeline", later);
    copy->AddComponent<TimelinePlayer>()->playOnAwake = false;
    copy->AddComponent<MasterTimeline>();
    EXPECT_EQ(MasterTimeline::Instance(), master);
    // The copy is gone once a frame has run, and its whole game object goes with it, not just the
    // component.
    Frames(1);
    EXPECT_TRUE(later->GetRootGameObjects().empty()) << "its scene object is gone";
    EXPECT_EQ(MasterTimeline::Instance(), master);
    world.UnloadSceneNow(world.GetActiveScene());
    EXPECT_EQ(MasterTimeline::Instance(), master) << "kept across scene unloads";
}

TEST_F(MasterFixture, InstalledTimelineReplacesTheSourceAndItsSignalsReachTheReceiver) {
    ThreeScenes();
    EXPECT_EQ(master->MasterTimelineAsset(), source.get());
    Install();
    TimelineAsset* installed = master->MasterTimelineAsset();
    ASSERT_NE(installed, nullptr);
    EXPECT_EQ(installed->GetName(), "Runtime Timeline");
    EXPECT_EQ(player->GetTimeline(), installed);
    // Signals reach the receiver through this binding, which belongs to the player and is keyed by
    // the track. A new timeline brings a new signal track and needs its own binding.
    EXPECT_EQ(player->GetGenericBinding(signalTrack), receiver);
    ASSERT_NE(player->GetGraph(), nullptr) << "the graph is rebuilt at once";

    // What the scene catalogue caches: scene tracks in order with their ranges.
    const std::vector<MasterTimeline::SceneTrack> scenes = master->GetSceneTracks();
    ASSERT_EQ(scenes.size(), 3u);
    EXPECT_EQ(scenes[0].sceneName, SceneNames::Story_010_TownSchool);
    EXPECT_EQ(scenes[1].sceneName, SceneNames::Story_020_Lake);
    EXPECT_EQ(scenes[1].times.startTime, 100.0);
    EXPECT_EQ(scenes[1].times.endTime, 250.0);
    // A scene's place in the catalogue is not its root track index: the third scene is root track
    // 4, because the timeline has other root tracks too.
    EXPECT_EQ(scenes[2].track, installed->GetRootTrack(4));
}

TEST(MasterTimelineSceneTracks, CatalogueSkipsTheAudioTrackAndNamesThatAreNoScene) {
    TimelineAsset timeline("Master");
    timeline.CreateTrack<Engine::NestedPlayerTrack>("audio_TRACK")->CreateClip<Engine::NestedPlayerClip>(0, 50);
    auto* school = timeline.CreateTrack<Engine::NestedPlayerTrack>("Story_010_TownSchool");
    // The clips are 12..20 and 2..6, made out of order. The range runs from the earliest start to
    // the latest end, 2..20, and takes no notice of the gap between them.
    school->CreateClip<Engine::NestedPlayerClip>(12, 8);
    school->CreateClip<Engine::NestedPlayerClip>(2, 4);
    timeline.CreateTrack<Engine::NestedPlayerTrack>("Behind the scenes")->CreateClip<Engine::NestedPlayerClip>(0, 9);
    timeline.CreateTrack<Engine::NestedPlayerTrack>("Story_020_Lake");
    const auto scenes = MasterTimeline::GetSceneTracks(timeline);
    ASSERT_EQ(scenes.size(), 2u);
    EXPECT_EQ(scenes[0].times.startTime, 2.0);
    EXPECT_EQ(scenes[0].times.endTime, 20.0);
    EXPECT_EQ(scenes[1].sceneName, SceneNames::Story_020_Lake);
    // A track whose name is a scene stays in the catalogue without clips, so start > end is the
    // sign of an empty range.
    EXPECT_GT(scenes[1].times.startTime, scenes[1].times.endTime) << "no clips: an empty, inverted range";
}

TEST(MasterTimelineNames, SceneNamesInStoryOrderAndExactParsing) {
    const Strings& names = MasterTimeline::SceneNames();
    ASSERT_EQ(names.size(), 16u);
    EXPECT_EQ(names.front(), "Story_010_TownSchool");
    EXPECT_EQ(names[6], "Story_052_GrandfatherBasement");
    EXPECT_EQ(names.back(), "Story_170_Epilogue");
    // The addresses are compared, not the contents: callers may keep the reference.
    EXPECT_EQ(&MasterTimeline::SceneNames(), &names) << "computed once and kept";
    EXPECT_EQ(MasterTimeline::TryParseSceneName("Story_155_Refuge"), SceneNames::Story_155_Refuge);
    // Parsing needs the exact spelling, case included, and takes no numbers. The audio track's
    // name is compared without regard to case, but as a whole.
    EXPECT_EQ(MasterTimeline::TryParseSceneName("story_155_refuge"), std::nullopt);
    EXPECT_EQ(MasterTimeline::TryParseSceneName("155"), std::nullopt);
    EXPECT_TRUE(MasterTimeline::IsAudioTrackName("AUDIO_track"));
    EXPECT_FALSE(MasterTimeline::IsAudioTrackName("Audio_Track2"));
}

// ---------------------------------------------------------------- editor pipeline

struct EditorFixture : MasterFixture {
    std::shared_ptr<TimelineAsset> schoolTimeline = std::make_shared<TimelineAsset>("Story_010_TownSchool_Timeline");
    // Named with its words in another order and case than the scene, and still expected to be
    // matched to Story_020_Lake.
    std::shared_ptr<TimelineAsset> lakeTimeline = std::make_shared<TimelineAsset>("LAKE story 020");
    TimelinePlayer* school = nullptr;
    TimelinePlayer* lake = nullptr;

    EditorFixture() {
        // The two lengths put the open scenes at 0..100 and 100..250.
        schoolTimeline->SetFixedDuration(100.0);
        lakeTimeline->SetFixedDuration(150.0);
        school = OpenScene("Story_010_TownSchool", schoolTimeline);
        lake = OpenScene("Story_020_Lake", lakeTimeline);
        ThreeScenes();  // the third scene is not open
    }
    TimelinePlayer* OpenScene(const std::string& name, std::shared_ptr<TimelineAsset> timeline) {
        Engine::Scene* scene = world.CreateScene(name);
        GameObject* root = world.CreateGameObject(name + " Root", scene);
        root->SetActive(false);  // players of inactive objects are found too
        auto* p = root->AddComponent<TimelinePlayer>();
        p->playOnAwake = false;
        p->SetTimeline(std::move(timeline));
        return p;
    }
    // The order matters: the references are filled on the installed timeline, so it has to be set
    // first. The registry's times are then replaced by the generated ranges, which JumpToScene
    // reads for its starts.
    void InstallEditor() {
        std::shared_ptr<TimelineAsset> generated;
        // ASSERT leaves only this helper when it fails; the calling test goes on.
        ASSERT_TRUE(EditorMasterTimelineGenerator().GenerateTimeline(master->MasterTimelineAsset(),
                                                                     master->SignalReceiver(), generated, signalTrack));
        master->SetMasterTimeline(generated, signalTrack);
        master->FillTimelineReferences();
        for (const MasterTimeline::SceneTrack& t : master->GetSceneTracks()) registry.times[t.sceneName] = t.times;
    }
};

TEST_F(EditorFixture, OpenScenesAreFoundByTheirTimelinesNamesAndDrivenByTheirClips) {
    const auto directors = master->GetScenesDirectors();
    ASSERT_EQ(directors.size(), 2u);
    EXPECT_EQ(directors[0], (std::pair<std::string, TimelinePlayer*>{"Story_010_TownSchool", school}));
    EXPECT_EQ(directors[1], (std::pair<std::string, TimelinePlayer*>{"Story_020_Lake", lake}));

    InstallEditor();
    bool found = false;
    EXPECT_EQ(player->GetReferenceValue("Story_020_Lake", found), lake->GetGameObject());
    EXPECT_TRUE(found);
    // The third scene is not open, so no player was found to fill its reference.
    player->GetReferenceValue("Story_030_TotoHouse", found);
    EXPECT_FALSE(found);

    // The fixture made the root inactive, and its player is to run now.
    lake->GetGameObject()->SetActive(true);
    master->JumpToScene(SceneNames::Story_020_Lake, 20.0);
    master->Play();
    Frames(2);
    EXPECT_EQ(lake->GetState(), PlayState::Playing);
    // The clip drives the scene's player by its local time: 120.5 on the master is 20.5 in the
    // scene.
    EXPECT_EQ(lake->GetTime(), Time() - 100.0);
    PlayUntil(250.0);
    EXPECT_EQ(raised, (Strings{"SceneFinish@250"})) << "no load-next signals in the editor timeline";
}

TEST_F(EditorFixture, MissingTracksAndPlayersAreLoggedAndTheOthersStillFilled) {
    InstallEditor();
    logs.Clear();
    master->FillSceneTimeline("Story_090_Crime", school);
    master->FillSceneTimeline("Story_020_Lake", nullptr);
    // An unknown scene gives two messages and a null player one, and neither ends the run.
    EXPECT_EQ(logs.Messages(LogLevel::Error),
              (Strings{"No track found for scene Story_090_Crime.", "No track found for Story_090_Crime.",
                       "Playable director timeline is null for scene Story_020_Lake."}));
    EXPECT_EQ(logs.Records()[0].context, "MasterTimeline");
    EXPECT_EQ(master->GetSceneTrack("story_020_lake"), master->MasterTimelineAsset()->GetRootTrack(2))
        << "scene tracks are found ignoring letter case";
}

TEST_F(EditorFixture, OfTwoMatchingPlayersTheFirstFoundIsKept) {
    // It is the timeline's name, differing only in case, that makes this a second match for the
    // school.
    OpenScene("Story_010_TownSchool copy", std::make_shared<TimelineAsset>("story_010_townschool"));
    const auto directors = master->GetScenesDirectors();
    ASSERT_FALSE(directors.empty());
    EXPECT_EQ(directors[0].second, school);
    // The duplicate is dropped, not added as a third entry.
    EXPECT_EQ(directors.size(), 2u);
}

}  // namespace
