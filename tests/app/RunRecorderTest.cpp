/*
 * Drives a run recorder by hand and checks both what it keeps and what is written from it as a
 * trace and as a JSON report. The tests raise the static application events, edit the pack cache,
 * log messages and write journal notes themselves, then close each frame through the fixture,
 * which steps the world before telling the recorder that the frame has ended. Times therefore
 * advance by the world's frame time, and the expected values are worked out in frames. Trace and
 * report are parsed back, so the written output is checked along with the recorder's own lists.
 */
#include <gtest/gtest.h>

#include <set>

#include <nlohmann/json.hpp>

#include "app/Player.h"
#include "app/RunRecorder.h"
#include "app/RunReport.h"
#include "app/TraceWriter.h"
#include "content/AssetManager.h"
#include "content/AssetPack.h"
#include "content/loading/SceneManager.h"
#include "core/ApplicationEvents.h"
#include "core/flow/StateChanges.h"
#include "core/flow/SubFSM.h"
#include "platform/base/Log.h"
#include "platform/scene/Component.h"
#include "platform/scene/Journal.h"
#include "platform/scene/World.h"
#include "tests/support/TraceFile.h"

using namespace Velmora;
using namespace Velmora::App;

namespace {

// The world is declared before the recorder because the recorder is built on a reference to it;
// members are destroyed in reverse order, so the recorder goes while its world still exists.
struct Recording : ::testing::Test {
    Engine::World world;
    RunRecorder recorder{world};
    SubFSM top, chapter;  // only their identities matter here

    // The step comes first, so the clock has already advanced when the recorder hears of the frame
    // end: in a fresh fixture the nth call closes at n frame times. Left out, the cost reaches the
    // recorder as nullopt and the run stays untimed.
    void Frame(std::optional<float> micros = std::nullopt) {
        world.Step();
        recorder.OnFrameEnd(micros);
    }
    // The event is static and carries the machine's address with the state's name, so no real
    // state machine has to run.
    void Enter(const IFSM* m, const char* key) { StateChanges::OnStateEntered.Raise(m, key); }
    void Exit(const IFSM* m, const char* key) { StateChanges::OnStateExited.Raise(m, key); }
    // Announces the scene as loaded without a preceding OnLoadStarted. A test that wants a loading
    // phase in the record raises that event itself, at least a frame earlier.
    Engine::Scene* Load(const char* name) {
        Engine::Scene* scene = world.CreateScene(name);
        ApplicationEvents::OnSceneLoaded.Raise(scene);
        return scene;
    }
    // Returns the first record of that name. A scene loaded twice has two records, so its later
    // stay has to be read from Scenes() by index. Throwing makes a missing record fail the test
    // instead of returning a dangling reference.
    const RunRecorder::SceneRecord& Scene(const std::string& name) const {
        for (const auto& s : recorder.Scenes())
            if (s.name == name) return s;
        throw std::runtime_error("no record of " + name);
    }
};

}  // namespace

TEST_F(Recording, FollowsStatesScenesAndSignalsAndTracesThemOnNamedTracks) {
    Enter(&top, "InitializationState");
    Frame();
    Exit(&top, "InitializationState");
    // Both states are entered within one frame but on different machines, and neither is exited,
    // so they are still open when the trace is written.
    Enter(&top, "PlayChapterState");
    Enter(&chapter, "InitializeEpisodeState");
    Frame();
    // The load start and the loaded event are a frame apart, which gives the loading slice a
    // length.
    SceneManagment::SceneManager::OnLoadStarted.Raise("Story_010_TownSchool");
    Frame();
    Engine::Scene* scene = Load("Story_010_TownSchool");
    ApplicationEvents::LoadNextScene.Raise();
    Frame();
    EXPECT_EQ(recorder.StoryScenesResident(), 1);
    // The scene is unloaded between two frames; the Frame call after it lets the recorder notice,
    // and the count falls back to 0 while the maximum stays at 1.
    world.UnloadSceneNow(scene);
    Frame();

    ASSERT_EQ(recorder.States().size(), 3u);
    EXPECT_FALSE(recorder.States()[0].chapter);
    EXPECT_NE(recorder.States()[0].exited, RunRecorder::NONE);
    EXPECT_FALSE(recorder.States()[1].chapter) << "PlayChapterState belongs to the application machine";
    EXPECT_TRUE(recorder.States()[2].chapter);
    ASSERT_EQ(recorder.Scenes().size(), 1u);
    EXPECT_NE(recorder.Scenes()[0].loaded, RunRecorder::NONE);
    EXPECT_NE(recorder.Scenes()[0].unloaded, RunRecorder::NONE);
    EXPECT_EQ(recorder.MaxStoryScenesResident(), 1);
    EXPECT_EQ(recorder.StoryScenesResident(), 0);

    const Testing::TraceFile trace = Testing::TraceFile::Parse(TraceJson(recorder, world.GetClock().UnscaledTime()));
    // The streamed message is evaluated on failure alone, so front() is not called on an empty
    // list.
    EXPECT_TRUE(trace.Problems().empty()) << trace.Problems().front();
    EXPECT_EQ(trace.Tracks(), (std::vector<std::string>{"Application states", "Chapter states", "Signals", "Counters",
                                                        "Story_010_TownSchool"}));
    const auto states = trace.Slices("Application states");
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(states[0].name, "InitializationState");
    // 5 / 72 s is 69444.4 microseconds, which is written as 69444. PlayChapterState was not
    // exited, so its end is the time passed to TraceJson.
    EXPECT_EQ(states[1].end, 69444)
        << "a state still open ends with the trace, in whole microseconds (5 frames of 1/72 s)";
    const auto scene010 = trace.Slices("Story_010_TownSchool");
    ASSERT_EQ(scene010.size(), 2u);
    EXPECT_EQ(scene010[0].name, "loading");
    EXPECT_EQ(scene010[1].name, "resident");
    // The two slices meet at the moment of loading, with no gap or overlap between them.
    EXPECT_EQ(scene010[0].end, scene010[1].begin);
    const auto signals = trace.Instants("Signals");
    ASSERT_EQ(signals.size(), 1u);
    EXPECT_EQ(signals[0].name, "LoadNextScene");
    // Five frames give three points because a frame that leaves the count unchanged adds none.
    EXPECT_EQ(trace.Counter("story scenes resident").size(), 3u) << "0, then 1, then 0 again";
    EXPECT_TRUE(trace.Counter("frame cost (us)").empty()) << "an untimed run has no frame costs";
}

// A late scene that replaces the one before it in the same frame leaves the count of resident
// scenes unchanged; the one it replaced has still left.
TEST_F(Recording, ASceneReplacedInTheFrameTheNextArrivesIsRecordedUnloaded) {
    Engine::Scene* first = Load("Story_010_TownSchool");
    Frame();
    SceneManagment::SceneManager::OnLoadStarted.Raise("Story_015_SchoolTransition");
    Frame();
    // Unload and load fall between the same two frame ends, so the count is 1 at both. A recorder
    // that compared counts would miss the departure; it has to follow the scene itself.
    world.UnloadSceneNow(first);
    Load("Story_015_SchoolTransition");
    Frame();
    EXPECT_EQ(recorder.StoryScenesResident(), 1);
    EXPECT_NE(Scene("Story_010_TownSchool").unloaded, RunRecorder::NONE);
    EXPECT_EQ(Scene("Story_015_SchoolTransition").unloaded, RunRecorder::NONE);

    // Loaded again later (a jump back): a new stay, on the same trace track.
    Frame();
    Engine::Scene* again = Load("Story_010_TownSchool");
    Frame();
    // Unlike UnloadSceneNow, this asks for the unload; the Frame that follows carries it out
    // before the record is checked.
    world.RequestUnload(again);
    Frame();
    // The record holds the first stay, the scene that replaced it and the second stay, in that
    // order, so index 2 is the return of Story_010_TownSchool.
    ASSERT_EQ(recorder.Scenes().size(), 3u);
    EXPECT_NE(recorder.Scenes()[2].unloaded, RunRecorder::NONE);
    const Testing::TraceFile trace = Testing::TraceFile::Parse(TraceJson(recorder, world.GetClock().UnscaledTime()));
    EXPECT_TRUE(trace.Problems().empty()) << trace.Problems().front();
    // Neither stay had an announced load start, so each gives one slice, and both share the track
    // named after the scene.
    EXPECT_EQ(trace.Slices("Story_010_TownSchool").size(), 2u);
}

TEST_F(Recording, TheStartSignalOfTheSceneAskedForNextGivesItsSlack) {
    SceneManagment::SceneManager::OnLoadStarted.Raise("Story_020_Lake");
    Frame();
    Load("Story_020_Lake");  // on time: two frames before its start signal
    Frame();
    Frame();
    // Raised before the next scene is asked for, so this signal belongs to Story_020_Lake. With
    // the two lines swapped, the latest scene asked for would be Story_030_TotoHouse.
    ApplicationEvents::OnSceneFinish.Raise();
    SceneManagment::SceneManager::OnLoadStarted.Raise("Story_030_TotoHouse");
    Frame();
    ApplicationEvents::OnSceneFinish.Raise();  // late: the signal comes before the scene
    Frame();
    Frame();
    Load("Story_030_TotoHouse");
    Frame();
    const double frame = world.GetClock().frameTime;
    ASSERT_TRUE(Scene("Story_020_Lake").Slack());
    // Slack is the signal's time minus the scene's loading time. The lake is loaded after frame 1
    // and signalled after frame 3, giving +2 frames; the house is signalled after frame 4 and
    // loaded after frame 6, giving -2.
    EXPECT_NEAR(*Scene("Story_020_Lake").Slack(), 2 * frame, 1e-9);
    ASSERT_TRUE(Scene("Story_030_TotoHouse").Slack());
    EXPECT_NEAR(*Scene("Story_030_TotoHouse").Slack(), -2 * frame, 1e-9);
    // The two OnSceneFinish signals are counted; the OnLoadStarted events are not.
    EXPECT_EQ(recorder.Signals().size(), 2u);
}

TEST_F(Recording, TellsLoadedUnloadedAndInterruptedPacksApart) {
    using namespace Velmora::AssetManagement;
    // The cache is reached through static functions and outlives a test, so it is reset before use
    // and again ahead of the assertions, where a failing ASSERT would leave the test early.
    AssetManager::Reset();
    auto& cache = AssetManager::OperationsCache();
    AssetPack a, b;
    a.SetName("Pack_A");
    b.SetName("Pack_B");
    // An entry in the loading list is what marks a pack as loading; its operation may be null.
    cache.loadingOperations.Set("Pack_A", nullptr);
    cache.loadingOperations.Set("Pack_B", nullptr);
    Frame();
    // Pack_A leaves the loading list and enters the loaded one before the next frame end, which
    // reads as a finished load. Pack_B merely leaves.
    cache.loadingOperations.Remove("Pack_A");
    cache.loadedAssetPacks.Set("Pack_A", Engine::Ref<AssetPack>(&a));
    cache.loadingOperations.Remove("Pack_B");  // interrupted: it never reached the loaded list
    Frame();
    cache.loadedAssetPacks.Remove("Pack_A");
    Frame();
    AssetManager::Reset();

    ASSERT_EQ(recorder.Packs().size(), 2u);
    EXPECT_EQ(recorder.Packs()[0].id, "Pack_A");
    EXPECT_LT(recorder.Packs()[0].loadStarted, recorder.Packs()[0].loaded);
    EXPECT_LT(recorder.Packs()[0].loaded, recorder.Packs()[0].unloaded);
    EXPECT_TRUE(recorder.Packs()[1].interrupted);
    // Both changes are seen at the same frame end, so the interruption carries the same time as
    // the other pack's load. An interrupted pack counts neither as loaded nor as unloaded.
    EXPECT_EQ(recorder.Packs()[1].interruptedAt, recorder.Packs()[0].loaded);
    EXPECT_EQ(recorder.PacksLoaded(), 1);
    EXPECT_EQ(recorder.PacksUnloaded(), 1);

    const Testing::TraceFile trace = Testing::TraceFile::Parse(TraceJson(recorder, world.GetClock().UnscaledTime()));
    EXPECT_TRUE(trace.Problems().empty()) << trace.Problems().front();
    ASSERT_EQ(trace.Slices("Pack_B").size(), 1u);
    EXPECT_EQ(trace.Slices("Pack_B")[0].name, "loading (interrupted)");
    std::vector<int> loading;
    for (const auto& [ts, args] : trace.Counter("packs loading")) loading.push_back(args["packs"]);
    // Two packs are loading at the first frame end and none at the second; the third changes
    // nothing and adds no point.
    EXPECT_EQ(loading, (std::vector<int>{2, 0}));
}

TEST_F(Recording, FrameCostsGiveMedianPercentileWorstFrameAndFramesOverBudget) {
    // 100 frames of 1..100 us, one of 20 ms at the 60th frame.
    for (int i = 1; i <= 100; ++i) Frame(i == 60 ? 20000.0f : static_cast<float>(i));
    const RunRecorder::FrameCost cost = recorder.FrameCostOfRun();
    EXPECT_EQ(cost.frames, 100);
    // Sorted, the costs are 1 to 59, 61 to 100, then 20000. With 100 frames the median is the
    // upper of the two middle values, at index 50, which is 51; averaging them would give 50.5.
    EXPECT_DOUBLE_EQ(cost.medianMicros, 51.0);
    // The 99th of the 100 sorted costs is 100, so the single slow frame shows in the maximum and
    // not in the percentile.
    EXPECT_DOUBLE_EQ(cost.p99Micros, 100.0);
    EXPECT_DOUBLE_EQ(cost.maxMicros, 20000.0);
    // The slow frame is the 60th, and its time is the clock after its own step, hence 60 frame
    // times and not 59.
    EXPECT_NEAR(cost.maxAt, 60 * world.GetClock().frameTime, 1e-9);
    // The budget of 1/72 s is about 13889 microseconds, which 20000 alone exceeds.
    EXPECT_EQ(cost.overBudget, 1) << "over 1/72 s";
    EXPECT_TRUE(recorder.Timed());
    EXPECT_EQ(recorder.FrameCostOfScene(0).frames, 0) << "no scene, no frames of it";
}

TEST_F(Recording, TheReportHoldsTheRecordAndItsTimingOnlyWhenTimed) {
    Frame(5.0f);
    // Written to the engine's log and not to the recorder, yet it is expected among the report's
    // messages.
    Engine::Log::Warning("Scene loaded after the signal");
    Load("Story_010_TownSchool");
    recorder.Note("audio", "bank loaded", {{"bank", std::string("Music")}, {"seconds", 1.5}});
    Frame(7.0f);

    // The summary is filled in by hand: how the run ended comes from here, while messages, scenes
    // and notes come from the recorder.
    RunSummary summary;
    summary.episode = "Test";
    summary.frames = 2;
    summary.interruptedBy = 2;  // SIGINT
    // 128 plus the signal number 2, the usual shell convention for a process ended by SIGINT.
    summary.exitCode = 130;
    summary.timed = true;
    summary.frameCost = recorder.FrameCostOfRun();
    const nlohmann::json report = nlohmann::json::parse(RunReportJson(recorder, summary));
    EXPECT_EQ(report["version"], RUN_REPORT_VERSION);
    EXPECT_EQ(report["end"], "interrupted");
    EXPECT_EQ(report["signal"], "SIGINT");
    EXPECT_EQ(report["exitCode"], 130);
    ASSERT_EQ(report["messages"].size(), 1u);
    EXPECT_EQ(report["messages"][0]["level"], "warning");
    EXPECT_EQ(report["messages"][0]["text"], "Scene loaded after the signal");
    ASSERT_EQ(report["scenes"].size(), 1u);
    // A time that was not reached is written as null, so a reader can tell it from a time of 0.
    EXPECT_TRUE(report["scenes"][0]["unloaded"].is_null());
    EXPECT_TRUE(report["scenes"][0]["slack"].is_null()) << "no start signal yet";
    ASSERT_EQ(report["notes"].size(), 1u);
    EXPECT_EQ(report["notes"][0]["subsystem"], "audio");
    EXPECT_EQ(report["notes"][0]["values"], (nlohmann::json{{"bank", "Music"}, {"seconds", 1.5}}));
    EXPECT_EQ(report["timing"]["frameCost"]["frames"], 2);
    EXPECT_EQ(report["timing"]["frameCost"]["maxMicros"], 7.0);

    // The recorder still holds the two frame costs; the summary's flag alone decides whether the
    // timing section is written.
    summary.timed = false;
    const nlohmann::json untimed = nlohmann::json::parse(RunReportJson(recorder, summary));
    EXPECT_FALSE(untimed.contains("timing"));
}

TEST_F(Recording, JournalNotesAreKeptWithTheirSceneTracedPerSubsystemAndCountedPerScene) {
    Load("Story_080_JazzClub");
    Engine::Scene* club = world.FindScene("Story_080_JazzClub");
    struct Drum : Engine::Component {};
    Drum* drum = world.CreateGameObject("Drum_2", club)->AddComponent<Drum>();
    Frame();
    // The note is given a component, and its scene is taken from the game object that carries it.
    Engine::Journal::Note(*drum, "Drums", "Hit", {{"drum", 2}, {"hand", "Left"}, {"strength", 0.5}});
    Engine::Journal::Note(*drum, "Drums", "Hit", {{"drum", 1}, {"hand", "Right"}, {"strength", 1.0}});
    // This form takes the scene's name instead of a component. With an empty name the note would
    // go to the story's current scene, and here there is none.
    Engine::Journal::Note("", "Interactivity", "MomentBegun");
    Frame();

    ASSERT_EQ(recorder.Notes().size(), 3u);
    EXPECT_EQ(recorder.Notes()[0].scene, "Story_080_JazzClub");
    EXPECT_EQ(recorder.Notes()[2].scene, "") << "no scene given and the story is in none yet";
    // Counts are keyed by subsystem and note name joined with a space. The Interactivity note has
    // no scene and is left out.
    EXPECT_EQ(recorder.NoteCountsOfScene("Story_080_JazzClub"),
              (std::vector<std::pair<std::string, int>>{{"Drums Hit", 2}}));

    // The end time is given as a plain 1.0 here, since the checks below look at instants and not
    // at where slices end.
    const Testing::TraceFile trace = Testing::TraceFile::Parse(TraceJson(recorder, 1.0));
    EXPECT_TRUE(trace.Problems().empty());
    const auto hits = trace.Instants("Drums");
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].name, "Hit");
    EXPECT_EQ(hits[0].args["hand"], "Left");
    EXPECT_EQ(hits[0].args["scene"], "Story_080_JazzClub");
    EXPECT_EQ(trace.Instants("Interactivity").size(), 1u);

    RunSummary summary;
    // A default summary is enough, because notes are taken from the recorder.
    const nlohmann::json report = nlohmann::json::parse(RunReportJson(recorder, summary));
    ASSERT_EQ(report["notes"].size(), 3u);
    EXPECT_EQ(report["notes"][1]["values"], (nlohmann::json{{"drum", 1}, {"hand", "Right"}, {"strength", 1.0}}));

    // Journal recording is process-wide state, so detaching has to switch it off or later notes
    // would still be taken as recorded.
    recorder.Detach();
    EXPECT_FALSE(Engine::Journal::Recording()) << "a detached record hears no more notes";
}
