/*
 * Takes authored JSON through the asset loading path and plays the result. The fixture and tests
 * write files into a temporary episode folder, open an AssetDatabase on it, load a scene or
 * timeline, and compare playback or the reported diagnostics. The good timeline is also written,
 * reread and written again to check that both outputs agree. SignalLog components made by content
 * have no list of their own, so they report through the static SignalLog::sink, which the fixture
 * points at its fired list.
 */
#include <unistd.h>
#include <atomic>
#include <filesystem>
#include <fstream>

#include "SequencerTestKit.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/assets/SceneLoader.h"
#include "platform/base/Log.h"
#include "platform/reflect/JsonWriter.h"
#include "platform/sequencer/NestedPlayerClip.h"
#include "platform/sequencer/NestedPlayerTrack.h"

using namespace Engine;
using namespace SeqTest;

namespace {

namespace fs = std::filesystem;

// A throw-away episode folder.
struct Episode {
    fs::path root;
    Episode() {
        // Process id plus counter keeps the folders apart, both between test processes running at
        // once and between fixtures in one process.
        static std::atomic<int> counter{0};
        root =
            fs::temp_directory_path() / ("velmora-seq-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        // Process ids get reused, so a folder left behind by a killed run is cleared first.
        fs::remove_all(root);
        fs::create_directories(root);
    }
    ~Episode() {
        // The overload with an error code reports failure without throwing; an exception leaving a
        // destructor would end the test program.
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    void Write(const std::string& relative, const std::string& text) const {
        fs::create_directories((root / relative).parent_path());
        // The temporary stream closes at the end of this statement, so the text is written out
        // before a loader opens the file.
        std::ofstream(root / relative) << text;
    }
};

// The nested clip ends at 0.5 + 2 = 2.5 but the muted one runs to 4, so the 4.0 expected below
// shows that muted tracks count towards the length. The exposed name "scene" is a key looked up in
// the references of the player that plays this timeline.
const char* MASTER_TIMELINE = R"({
  "type": "TimelineAsset",
  "tracks": [
    {"type": "GroupTrack", "name": "Signals", "children": [
      {"type": "SignalTrack", "name": "Signal Track",
       "markers": [{"type": "SignalEmitter", "time": 1.5, "signal": {"asset": "SceneFinish"}}]}]},
    {"type": "NestedPlayerTrack", "name": "Story_010_TownSchool",
     "clips": [{"start": 0.5, "duration": 2, "displayName": "TownSchool",
                "asset": {"type": "NestedPlayerClip", "sourceGameObject": {"exposedName": "scene"},
                          "followParticleSystems": false}}]},
    {"type": "NestedPlayerTrack", "name": "Muted", "muted": true,
     "clips": [{"start": 0, "duration": 4, "asset": {"type": "NestedPlayerClip"}}]}
  ]
})";

// Master maps the key "scene" to SceneRoot, which stands later in the file, so the reference can't
// be resolved while Master is being read. The binding to Signals/Nope is there to provoke the
// logged error. SceneRoot doesn't play on awake, so its player has to be started by the nested
// clip.
const char* BOOT_SCENE = R"({"objects": [
  {"name": "Master", "components": [
    {"type": "SignalLog"},
    {"type": "SignalReceiver", "reactions": [
      {"signal": {"asset": "SceneFinish"},
       "reaction": [{"target": {"ref": "Master"}, "component": "SignalLog", "method": "Record",
                     "argument": "scene finished"}]}]},
    {"type": "TimelinePlayer", "timeline": {"asset": "timelines/Master"},
     "references": [{"key": "scene", "value": {"ref": "SceneRoot"}}],
     "bindings": [{"track": "Signals/Signal Track", "value": {"ref": "Master", "component": "SignalReceiver"}},
                  {"track": "Signals/Nope", "value": {"ref": "Master"}}]}]},
  {"name": "SceneRoot", "components": [
    {"type": "TimelinePlayer", "timeline": {"asset": "timelines/Scene"}, "playOnAwake": false}]}
]})";

// The world is declared last and so destroyed first, while fired and logs still exist.
struct TimelineContent : ::testing::Test {
    Episode episode;
    std::vector<std::string> fired;
    CaptureSink logs;
    World world;
    TimelineContent() {
        world.GetClock().frameTime = 0.25;
        SignalLog::sink = &fired;
        episode.Write("assets/SceneFinish.asset.json", R"({"type": "SignalAsset"})");
        episode.Write("timelines/Master.timeline.json", MASTER_TIMELINE);
        episode.Write("timelines/Scene.timeline.json",
                      R"({"type": "TimelineAsset", "durationMode": "FixedLength", "fixedDuration": 2})");
        episode.Write("scenes/Boot.scene.json", BOOT_SCENE);
    }
    // This body runs before the members are destroyed, so a Record call during the world's
    // teardown finds no sink and is dropped, and no later test inherits a pointer to a dead list.
    ~TimelineContent() override { SignalLog::sink = nullptr; }
};

TEST_F(TimelineContent, AuthoredTimelineSceneAndReactionsPlayTogether) {
    // Only db is told the episode folder, so it has to exist before SceneLoader::Load, which
    // doesn't take it as an argument.
    AssetDatabase db(episode.root);
    ContentDiagnostics diagnostics;
    Scene* scene = SceneLoader::Load(world, "scenes/Boot", &diagnostics);
    ASSERT_NE(scene, nullptr);
    EXPECT_FALSE(diagnostics.HasErrors()) << (diagnostics.Empty() ? "" : diagnostics.All()[0].ToString());
    // A binding to an unknown track goes to the log, not to the diagnostics, and the player's
    // other binding still works.
    EXPECT_TRUE(
        logs.Contains(LogLevel::Error, "Timeline player 'Master': the timeline 'Master' has no track 'Signals/Nope'"));

    auto* master = world.Find("Master")->GetComponent<TimelinePlayer>();
    auto* nested = world.Find("SceneRoot")->GetComponent<TimelinePlayer>();
    TimelineAsset* timeline = master->GetTimeline();
    ASSERT_NE(timeline, nullptr);
    EXPECT_EQ(timeline->GetKey(), "timelines/Master");
    // Signal Track, Story_010_TownSchool and Muted count; the group itself doesn't.
    EXPECT_EQ(timeline->GetOutputTrackCount(), 3u);
    EXPECT_DOUBLE_EQ(timeline->GetDuration(), 4.0);
    TrackAsset* story = timeline->FindTrack("Story_010_TownSchool");
    ASSERT_NE(dynamic_cast<NestedPlayerTrack*>(story), nullptr);
    const ClipInfo& clip = *story->GetClips().at(0);
    EXPECT_EQ(clip.displayName, "TownSchool");
    EXPECT_EQ(clip.GetParentTrack(), story);
    ASSERT_NE(clip.GetAsset<NestedPlayerClip>(), nullptr);
    EXPECT_EQ(clip.GetAsset<NestedPlayerClip>()->sourceGameObject.exposedName, "scene");
    EXPECT_FALSE(clip.GetAsset<NestedPlayerClip>()->followParticleSystems);
    EXPECT_EQ(timeline->FindTrack("Signals/Signal Track")->GetParent(), timeline->GetRootTrack(0));

    EXPECT_EQ(master->GetState(), PlayState::Playing) << "plays on awake by default";
    world.Step();
    world.Step();
    world.Step();  // 0.75: the scene's clip started at 0.5
    EXPECT_EQ(nested->GetState(), PlayState::Playing);
    // 0.75 - 0.5 = 0.25: the nested player's time follows the clip's local time.
    EXPECT_DOUBLE_EQ(nested->GetTime(), 0.25);
    EXPECT_TRUE(fired.empty());
    world.Step();
    world.Step();
    world.Step();  // 1.5
    EXPECT_EQ(fired, std::vector<std::string>{"scene finished"});

    // What the writer gives reads back to the same timeline.
    Json written;
    JsonWriter(&db).WriteFields(*timeline, written);
    // The source said SceneFinish, but the writer gives the full key. The final comparison is
    // therefore between two written forms, not with the source text.
    EXPECT_EQ(written["tracks"][0]["children"][0]["markers"][0]["signal"], Json({{"asset", "assets/SceneFinish"}}));
    TimelineAsset reread;
    ContentDiagnostics again;
    ReadContext context{"written", &again, &db, nullptr};
    JsonReader(context).ReadObject(written, reread);
    // This timeline is read directly instead of being loaded by db, so OnLoaded is called by hand.
    reread.OnLoaded();
    Json rewritten;
    JsonWriter(&db).WriteFields(reread, rewritten);
    EXPECT_TRUE(again.Empty());
    EXPECT_EQ(rewritten, written);
}

TEST_F(TimelineContent, BadTimelineContentIsReportedByFileAndPlaceAndTheRestLoads) {
    // Reported paths use the index in the file: the SignalAsset entry that is no track still
    // counts as 2, so plain is /tracks/3.
    episode.Write("timelines/Bad.timeline.json", R"({"type": "TimelineAsset", "tracks": [
      {"type": "SignalTrack", "name": "S", "clips": [{"start": 0, "duration": 1, "asset": {"type": "NestedPlayerClip"}}]},
      {"type": "NestedPlayerTrack", "name": "N", "clips": [
        {"start": -1, "duration": 1, "asset": {"type": "NestedPlayerClip"}},
        {"start": 0, "duration": "long", "asset": {"type": "NoSuchClip"}},
        {"start": 1, "duration": 1, "asset": {"type": "NestedPlayerClip",
                                              "sourceGameObject": {"defaultValue": {"ref": "Somewhere"}}}}]},
      {"type": "SignalAsset", "name": "not a track"},
      {"name": "plain", "markers": [{"type": "SignalEmitter", "time": 9, "signal": {"asset": "NoSuchSignal"}}]}
    ]})");
    AssetDatabase db(episode.root);
    ContentDiagnostics diagnostics;
    TimelineAsset* bad = db.Load<TimelineAsset>("timelines/Bad", &diagnostics);
    ASSERT_NE(bad, nullptr);
    std::vector<std::string> messages;
    for (const Diagnostic& d : diagnostics.All()) messages.push_back(d.ToString());
    // Looks for a fragment in any message, so these checks don't depend on the order or number of
    // the reports.
    auto has = [&](const std::string& text) {
        for (const auto& m : messages)
            if (m.find(text) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(has("timelines/Bad.timeline.json: /tracks/1/clips/1/duration")) << ::testing::PrintToString(messages);
    EXPECT_TRUE(has("/tracks/1/clips/1/asset/type: unknown type 'NoSuchClip'")) << ::testing::PrintToString(messages);
    EXPECT_TRUE(has("/tracks/1/clips/2/asset/sourceGameObject/defaultValue")) << ::testing::PrintToString(messages);
    EXPECT_TRUE(has("/tracks/2/type")) << ::testing::PrintToString(messages);
    EXPECT_TRUE(has("/tracks/3/markers/0/signal")) << ::testing::PrintToString(messages);
    EXPECT_TRUE(
        has("timelines/Bad.timeline.json: /tracks/0/clips/0/asset: track 'S' (a SignalTrack) does not take "
            "NestedPlayerClip clips (it takes no clips)"))
        << ::testing::PrintToString(messages);
    EXPECT_TRUE(has("timelines/Bad.timeline.json: /tracks/1/clips/0/start: expected a start of 0 or more, got -1"))
        << ::testing::PrintToString(messages);

    // A clip of a kind the track doesn't take is dropped, while clips with bad fields stay: N
    // keeps all three, with the start of -1 read as 0 and the unknown type leaving a null asset.
    EXPECT_TRUE(bad->FindTrack("S")->GetClips().empty());
    const auto& clips = bad->FindTrack("N")->GetClips();
    ASSERT_EQ(clips.size(), 3u);
    EXPECT_DOUBLE_EQ(clips[0]->start, 0.0);
    EXPECT_EQ(clips[1]->asset, nullptr);
    ASSERT_NE(bad->FindTrack("plain"), nullptr);

    // It still plays: the clip without an asset plays nothing, the marker without a signal nothing.
    TimelinePlayer* player = world.CreateGameObject("P")->AddComponent<TimelinePlayer>();
    player->SetTimeline(bad);
    player->Play();
    // 50 steps of 0.25 make 12.5 seconds, past the marker at 9 that sets the end, so the player
    // must be holding there.
    for (int i = 0; i < 50; ++i) world.Step();
    EXPECT_DOUBLE_EQ(player->GetTime(), 9.0);
}

TEST_F(TimelineContent, NegativeDurationsAndTimesAreReportedAndReadAsZero) {
    episode.Write("timelines/Neg.timeline.json",
                  R"({"type": "TimelineAsset", "durationMode": "FixedLength", "fixedDuration": -5,
      "markers": [null, {"type": "SignalEmitter", "time": -2}],
      "tracks": [{"name": "T", "markers": [{"type": "SignalEmitter", "time": -0.5}, null, {"type": "SignalEmitter", "time": 3}]}]})");
    AssetDatabase db(episode.root);
    ContentDiagnostics diagnostics;
    TimelineAsset* timeline = db.Load<TimelineAsset>("timelines/Neg", &diagnostics);
    ASSERT_NE(timeline, nullptr);
    std::vector<std::string> messages;
    for (const Diagnostic& d : diagnostics.All()) messages.push_back(d.ToString());
    // Comparing the whole list also fixes the number and order of the reports, so null entries
    // must pass without one. They still count in the paths: the timeline's bad marker is
    // /markers/1.
    EXPECT_EQ(
        messages,
        (std::vector<std::string>{
            "timelines/Neg.timeline.json: /fixedDuration: expected a duration of 0 or more, got -5; 0 is used",
            "timelines/Neg.timeline.json: /markers/1/time: expected a time of 0 or more, got -2; 0 is used",
            "timelines/Neg.timeline.json: /tracks/0/markers/0/time: expected a time of 0 or more, got -0.5; 0 is used",
        }));
    // The fixed length, read as 0, decides here; the track's marker at 3 doesn't stretch it.
    EXPECT_EQ(timeline->GetDuration(), 0.0);
    // Null entries are no markers.
    ASSERT_EQ(timeline->GetMarkers().size(), 1u);
    EXPECT_EQ(timeline->GetMarkers()[0]->time, 0.0);
    // A marker on the timeline itself has no parent track, while one on a track points back to it.
    EXPECT_EQ(timeline->GetMarkers()[0]->GetParentTrack(), nullptr);
    const auto& markers = timeline->FindTrack("T")->GetMarkers();
    ASSERT_EQ(markers.size(), 2u);
    EXPECT_EQ(markers[0]->time, 0.0);
    EXPECT_EQ(markers[1]->time, 3.0);
    EXPECT_EQ(markers[1]->GetParentTrack(), timeline->FindTrack("T"));
}

}  // namespace
