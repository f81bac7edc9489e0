/*
 * Checks the two generators that turn a source timeline into a playable master timeline, one for
 * builds and one for the editor. A table of cases describes source tracks and the signals and
 * tracks expected from them; one parameterized test builds each source, runs the chosen generator
 * and compares the results as text. The tests after it cover what the table does not: the clip
 * settings that are copied, tracks that name no scene, missing signals, a missing source, and the
 * list of track end times.
 */
#include <cmath>

#include "TimelineTestKit.h"
#include "platform/sequencer/GroupTrack.h"
#include "timeline/EditorMasterTimelineGenerator.h"
#include "timeline/MasterTimelineGenerator.h"
#include "timeline/TimelinePlayerAsset.h"
#include "timeline/TimelinePlayerTrack.h"

using namespace TimelineTest;
using Engine::ClipInfo;
using Engine::NestedPlayerClip;
using Engine::NestedPlayerTrack;
using Engine::SignalEmitter;
using Engine::TrackAsset;

namespace {

// One source track to build. Each clip is a start and a duration, not a start and an end: {100,
// 150} ends at 250.
struct SourceSpec {
    std::string name;
    Spans clips;
    bool muted = false;
    bool nested = true;    // false: a track of another kind
    bool grouped = false;  // inside a group track
};

struct GenerationCase {
    const char* label;
    bool editor;
    double offset;
    std::vector<SourceSpec> source;
    // Marker order is not time order: the finish signals come first, then the load-next signals.
    Strings signals;  // "Name@time" in the signal track's marker order
    Strings tracks;   // "Name:Kind" after the signal track
};

// GoogleTest finds this by its name and argument type, and shows the label for a case instead of
// its raw bytes.
void PrintTo(const GenerationCase& c, std::ostream* os) { *os << c.label; }

// A kind not tested for here comes out as plain TrackAsset, so an unexpected track shows up as a
// mismatch with the table.
std::string KindOf(const TrackAsset& t) {
    if (dynamic_cast<const TimelinePlayerTrack*>(&t)) return "TimelinePlayerTrack";
    if (dynamic_cast<const NestedPlayerTrack*>(&t)) return "NestedPlayerTrack";
    if (dynamic_cast<const Engine::SignalTrack*>(&t)) return "SignalTrack";
    return "TrackAsset";
}

Strings SignalsOf(const Engine::SignalTrack& track) {
    Strings out;
    // Keeps the stored order. A marker that is no emitter, or an emitter without a signal, becomes
    // "?", so it fails the comparison instead of being dropped.
    for (const auto& m : track.GetMarkers()) {
        const auto* e = dynamic_cast<const SignalEmitter*>(m.get());
        out.push_back(fmt::format("{}@{}", e && e->signal ? e->signal->GetName() : "?", m->time));
    }
    return out;
}

// 98.7 has no exact float, so the float widened back to double prints with other digits than 98.7;
// the text is therefore formatted from the same value. It has to stay above CASES: within a file
// such constants are initialized in order, and CASES copies this one.
const std::string F98_7 = fmt::format("SceneFinish@{}", static_cast<double>(98.7f));

// The finish signal stands at the latest clip end of a scene, and the build adds a load-next
// signal the offset earlier for each scene but the last. With ends at 100, 250 and 400 and an
// offset of 2, that gives 98 and 248. With clips {0, 70} and {20, 30} the ends are 70 and 50, so
// 70 counts, and an offset of 5 gives 65. A scene without clips ends at 0, and 0 - 2 is raised to
// 0. The editor places finish signals only.
const GenerationCase CASES[] = {
    {"scenes ending at 100, 250, 400, build",
     false,
     2.0,
     {{"Story_010_TownSchool", {{0, 100}}}, {"Story_020_Lake", {{100, 150}}}, {"Story_030_TotoHouse", {{250, 150}}}},
     {"SceneFinish@100", "SceneFinish@250", "SceneFinish@400", "LoadNextScene@98", "LoadNextScene@248"},
     {"Story_010_TownSchool:TimelinePlayerTrack", "Story_020_Lake:TimelinePlayerTrack",
      "Story_030_TotoHouse:TimelinePlayerTrack"}},
    {"scenes ending at 100, 250, 400, editor",
     true,
     2.0,
     {{"Story_010_TownSchool", {{0, 100}}}, {"Story_020_Lake", {{100, 150}}}, {"Story_030_TotoHouse", {{250, 150}}}},
     {"SceneFinish@100", "SceneFinish@250", "SceneFinish@400"},
     {"Story_010_TownSchool:NestedPlayerTrack", "Story_020_Lake:NestedPlayerTrack",
      "Story_030_TotoHouse:NestedPlayerTrack"}},
    {"a single scene gets no load-next signal",
     false,
     2.0,
     {{"Story_020_Lake", {{5, 25}}}},
     {"SceneFinish@30"},
     {"Story_020_Lake:TimelinePlayerTrack"}},
    {"a muted scene is kept by the build",
     false,
     2.0,
     {{"Story_010_TownSchool", {{0, 10}}, true}, {"Story_020_Lake", {{10, 10}}}},
     {"SceneFinish@10", "SceneFinish@20", "LoadNextScene@8"},
     {"Story_010_TownSchool:TimelinePlayerTrack", "Story_020_Lake:TimelinePlayerTrack"}},
    {"a muted scene is left out by the editor but keeps its signal",
     true,
     2.0,
     {{"Story_010_TownSchool", {{0, 10}}, true}, {"Story_020_Lake", {{10, 10}}}},
     {"SceneFinish@10", "SceneFinish@20"},
     {"Story_020_Lake:NestedPlayerTrack"}},
    {"the audio track in any letter case, build",
     false,
     2.0,
     {{"Story_010_TownSchool", {{0, 10}}}, {"aUDIO_tRACK", {{0, 50}}}, {"Story_020_Lake", {{10, 10}}}},
     {"SceneFinish@10", "SceneFinish@20", "LoadNextScene@8"},
     {"Story_010_TownSchool:TimelinePlayerTrack", "aUDIO_tRACK:NestedPlayerTrack",
      "Story_020_Lake:TimelinePlayerTrack"}},
    {"the audio track in any letter case, editor",
     true,
     2.0,
     {{"AUDIO_TRACK", {{0, 50}}}, {"Story_010_TownSchool", {{0, 10}}}},
     {"SceneFinish@10"},
     {"AUDIO_TRACK:NestedPlayerTrack", "Story_010_TownSchool:NestedPlayerTrack"}},
    {"a scene without clips finishes at 0; its load-next is held at 0",
     false,
     2.0,
     {{"Story_010_TownSchool", {}}, {"Story_020_Lake", {{0, 50}}}},
     {"SceneFinish@0", "SceneFinish@50", "LoadNextScene@0"},
     {"Story_010_TownSchool:TimelinePlayerTrack", "Story_020_Lake:TimelinePlayerTrack"}},
    {"other track kinds are ignored",
     false,
     2.0,
     {{"Story_010_TownSchool", {{0, 10}}},
      {"Story_020_Lake", {{0, 90}}, false, false},
      {"Story_030_TotoHouse", {{10, 10}}}},
     {"SceneFinish@10", "SceneFinish@20", "LoadNextScene@8"},
     {"Story_010_TownSchool:TimelinePlayerTrack", "Story_030_TotoHouse:TimelinePlayerTrack"}},
    {"tracks inside groups count and come out at the root",
     true,
     2.0,
     {{"Story_010_TownSchool", {{0, 10}}, false, true, true}, {"Story_020_Lake", {{10, 10}}}},
     {"SceneFinish@10", "SceneFinish@20"},
     {"Story_010_TownSchool:NestedPlayerTrack", "Story_020_Lake:NestedPlayerTrack"}},
    {"the last-ending clip counts, not the last clip",
     false,
     5.0,
     {{"Story_010_TownSchool", {{0, 70}, {20, 30}}}, {"Story_020_Lake", {{70, 10}}}},
     {"SceneFinish@70", "SceneFinish@80", "LoadNextScene@65"},
     {"Story_010_TownSchool:TimelinePlayerTrack", "Story_020_Lake:TimelinePlayerTrack"}},
    {"clip ends compare in single precision",
     true,
     2.0,
     {{"Story_010_TownSchool", {{0, 98.7}}}},
     {F98_7},
     {"Story_010_TownSchool:NestedPlayerTrack"}},
};

class Generation : public MasterFixture, public ::testing::WithParamInterface<GenerationCase> {};

TEST_P(Generation, SignalsAndTracksFollowTheSource) {
    const GenerationCase& c = GetParam();
    // Made when the first grouped track asks for it and shared by later ones, so sources without
    // grouped tracks have no group.
    Engine::GroupTrack* group = nullptr;
    for (const SourceSpec& s : c.source) {
        TrackAsset* t = nullptr;
        // The clips are still nested player clips, so the kind of the track is the one thing that
        // can exclude it.
        if (!s.nested) {
            t = source->CreateTrack<TrackAsset>(s.name);
            for (const auto& [start, duration] : s.clips) t->CreateClip<NestedPlayerClip>(start, duration);
        } else if (s.grouped) {
            if (!group) group = source->CreateTrack<Engine::GroupTrack>("Group");
            t = source->CreateTrack<NestedPlayerTrack>(s.name, group);
            for (const auto& [start, duration] : s.clips) t->CreateClip<NestedPlayerClip>(start, duration);
        } else {
            t = SourceTrack(s.name, s.clips);
        }
        // Set for each kind of track alike, after its clips are in place.
        t->muted = s.muted;
    }
    RuntimeMasterTimelineGenerator runtime(c.offset);
    EditorMasterTimelineGenerator editor;
    // The two generators are different classes, so one side is cast to the interface to give the
    // conditional expression a common type. Both objects live to the end of the test, which keeps
    // the reference valid.
    ITimelineGenerator& generator = c.editor ? static_cast<ITimelineGenerator&>(editor) : runtime;
    std::shared_ptr<TimelineAsset> generated;
    Engine::SignalTrack* signals = nullptr;
    ASSERT_TRUE(generator.GenerateTimeline(source.get(), receiver, generated, signals));
    ASSERT_NE(generated, nullptr);
    // The loop below starts at 1 and relies on the signal track being at 0, so a failure here
    // stops the test.
    ASSERT_EQ(generated->GetRootTrack(0), signals) << "the signal track comes first";
    EXPECT_EQ(signals->GetName(), "Signal Track");
    EXPECT_EQ(SignalsOf(*signals), c.signals);
    Strings tracks;
    for (size_t i = 1; i < generated->GetRootTrackCount(); ++i) {
        const TrackAsset& t = *generated->GetRootTrack(i);
        // Muting is not carried over: a muted scene that the build keeps comes out unmuted.
        EXPECT_FALSE(t.muted) << t.GetName();
        tracks.push_back(t.GetName() + ":" + KindOf(t));
    }
    EXPECT_EQ(tracks, c.tracks);
    // The text after << is evaluated only when the check fails, so the list of errors is not
    // indexed on a passing run.
    EXPECT_FALSE(logs.Contains(LogLevel::Error, "")) << logs.Messages(LogLevel::Error)[0];
}

INSTANTIATE_TEST_SUITE_P(Cases, Generation, ::testing::ValuesIn(CASES),
                         [](const ::testing::TestParamInfo<GenerationCase>& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so the labels with spaces and commas cannot serve; the label
                             // is still printed through PrintTo.
                             return "case" + std::to_string(info.index);
                         });

// Compares the copies with their originals field by field, for the build first and then briefly
// for the editor.
TEST_F(MasterFixture, BuildTimelineNamesScenesAndCopiesTheAudioClipsSettings) {
    SourceTrack("Story_010_TownSchool", {{0, 40}, {40, 20}});
    auto* audio = SourceTrack("Audio_Track", {{0, 60}});
    GameObject* audioObject = world.CreateGameObject("Audio");
    ClipInfo& audioClip = *audio->GetClips()[0];
    audioClip.displayName = "Music";
    // Set away from the 0 expected in the copy, so the check below can tell a copied value from a
    // default.
    audioClip.easeInDuration = 3.0;
    auto* audioSettings = audioClip.GetAsset<NestedPlayerClip>();
    audioSettings->sourceGameObject = {"Audio", audioObject};
    // The three flags are not all alike, so writing one of them into all three copies would be
    // noticed.
    audioSettings->followTimelinePlayers = false;
    audioSettings->followParticleSystems = true;
    audioSettings->followTimeControls = false;
    // Taken before generating, to show afterwards that no track was added to the source or moved
    // out of it.
    const size_t sourceTracks = source->GetOutputTrackCount();

    std::shared_ptr<TimelineAsset> generated;
    Engine::SignalTrack* signals = nullptr;
    ASSERT_TRUE(RuntimeMasterTimelineGenerator(2.0).GenerateTimeline(source.get(), receiver, generated, signals));
    EXPECT_EQ(generated->GetName(), "Runtime Timeline");
    EXPECT_EQ(source->GetOutputTrackCount(), sourceTracks) << "the source is left untouched";
    EXPECT_TRUE(source->GetRootTrack(0)->GetMarkers().empty());

    // Root track 0 holds the signals, so the scene is at 1 and the audio track at 2, in source
    // order.
    const auto& sceneClips = generated->GetRootTrack(1)->GetClips();
    ASSERT_EQ(sceneClips.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        const ClipInfo& copy = *sceneClips[i];
        // Clips are matched by position, so this also requires that the generator keeps their
        // order.
        const ClipInfo& original = *source->GetRootTrack(0)->GetClips()[i];
        ASSERT_NE(copy.GetAsset<TimelinePlayerAsset>(), nullptr);
        EXPECT_EQ(copy.GetAsset<TimelinePlayerAsset>()->SceneName(), SceneNames::Story_010_TownSchool);
        EXPECT_EQ(copy.displayName, original.displayName);
        EXPECT_EQ(copy.start, original.start);
        EXPECT_EQ(copy.duration, original.duration);
    }

    const ClipInfo& audioCopy = *generated->GetRootTrack(2)->GetClips().at(0);
    const auto* copied = audioCopy.GetAsset<NestedPlayerClip>();
    ASSERT_NE(copied, nullptr);
    // A shared asset would let a change to the generated timeline reach the source, so the copy
    // must be a different object with equal settings.
    EXPECT_NE(copied, audioSettings) << "a new clip asset";
    EXPECT_EQ(audioCopy.displayName, "Music");
    EXPECT_EQ(audioCopy.duration, 60.0);
    EXPECT_EQ(audioCopy.easeInDuration, 0.0) << "other settings keep their defaults";
    EXPECT_EQ(copied->sourceGameObject.exposedName, "Audio");
    EXPECT_EQ(copied->sourceGameObject.defaultValue.Get(), audioObject);
    EXPECT_FALSE(copied->followTimelinePlayers);
    EXPECT_TRUE(copied->followParticleSystems);
    EXPECT_FALSE(copied->followTimeControls);

    std::shared_ptr<TimelineAsset> editorTimeline;
    ASSERT_TRUE(EditorMasterTimelineGenerator().GenerateTimeline(source.get(), receiver, editorTimeline, signals));
    EXPECT_EQ(editorTimeline->GetName(), "Editor Timeline");
    // In the editor's timeline a scene clip is a nested player clip that refers to its scene by
    // exposed name, where the build uses a TimelinePlayerAsset. The second clip is looked at, and
    // at() throws if it was not copied.
    const auto* editorScene = editorTimeline->GetRootTrack(1)->GetClips().at(1)->GetAsset<NestedPlayerClip>();
    ASSERT_NE(editorScene, nullptr);
    EXPECT_EQ(editorScene->sourceGameObject.exposedName, "Story_010_TownSchool");
}

// A wrong name costs only its own track: generation still succeeds, with one error for each track
// left out.
TEST_F(MasterFixture, BothGeneratorsLeaveOutATrackThatNamesNoSceneAndGoOn) {
    SourceTrack("Story_010_TownSchool", {{0, 10}});
    SourceTrack("Story_999_Outtakes", {{10, 30}});
    SourceTrack("story_020_lake", {{10, 5}});  // scene names are exact
    SourceTrack("Story_020_Lake", {{10, 10}});
    RuntimeMasterTimelineGenerator build(2.0);
    EditorMasterTimelineGenerator editor;
    // The expected times show that left-out tracks do not count as scenes. The first scene's
    // load-next signal is at 10 - 2 = 8, and no finish signal appears at 40 or 15, where the two
    // left-out tracks end.
    const std::pair<ITimelineGenerator*, Strings> cases[] = {
        {&build, {"SceneFinish@10", "SceneFinish@20", "LoadNextScene@8"}},
        {&editor, {"SceneFinish@10", "SceneFinish@20"}},
    };
    for (const auto& [generator, signalsPlaced] : cases) {
        SCOPED_TRACE(generator == &build ? "build" : "editor");
        // The capture spans both rounds, so without this the second round would also see the
        // errors of the first.
        logs.Clear();
        std::shared_ptr<TimelineAsset> generated;
        Engine::SignalTrack* signals = nullptr;
        ASSERT_TRUE(generator->GenerateTimeline(source.get(), receiver, generated, signals));
        EXPECT_EQ(SignalsOf(*signals), signalsPlaced) << "the left-out tracks place no signal";
        // The signal track and the two valid scenes.
        ASSERT_EQ(generated->GetRootTrackCount(), 3u);
        EXPECT_EQ(generated->GetRootTrack(1)->GetName(), "Story_010_TownSchool");
        EXPECT_EQ(generated->GetRootTrack(2)->GetName(), "Story_020_Lake");
        // The whole list is compared, so the errors must come in source order and no others may
        // appear.
        EXPECT_EQ(
            logs.Messages(LogLevel::Error),
            (Strings{"MasterTimeline: the track 'Story_999_Outtakes' is neither \"Audio_Track\" nor the name of a "
                     "scene; it is left out of the master timeline",
                     "MasterTimeline: the track 'story_020_lake' is neither \"Audio_Track\" nor the name of a "
                     "scene; it is left out of the master timeline"}));
    }
}

// A missing signal is an error in the log but not a failure of generation, which still returns
// true.
TEST_F(MasterFixture, MissingSignalsAreReportedAndTheOthersStillPlaced) {
    SourceTrack("Story_010_TownSchool", {{0, 10}});
    SourceTrack("Story_020_Lake", {{10, 10}});
    // Takes away just the load-next signal; the finish signals have to stay where they were.
    receiver->Remove(loadNextScene);
    std::shared_ptr<TimelineAsset> generated;
    Engine::SignalTrack* signals = nullptr;
    ASSERT_TRUE(RuntimeMasterTimelineGenerator(2.0).GenerateTimeline(source.get(), receiver, generated, signals));
    EXPECT_EQ(SignalsOf(*signals), (Strings{"SceneFinish@10", "SceneFinish@20"}));
    EXPECT_EQ(logs.Messages(LogLevel::Error), Strings{"Signal asset not found for: LoadNextScene"});

    logs.Clear();
    // Without a receiver neither signal can be found. Each is reported once, though two scenes
    // would have used the finish signal.
    ASSERT_TRUE(RuntimeMasterTimelineGenerator(2.0).GenerateTimeline(source.get(), nullptr, generated, signals));
    EXPECT_TRUE(signals->GetMarkers().empty());
    EXPECT_EQ(logs.Messages(LogLevel::Error),
              (Strings{"Signal asset not found for: SceneFinish", "Signal asset not found for: LoadNextScene"}));
}

TEST_F(MasterFixture, SignalLookupMatchesTheExactName) {
    // A near match in lower case is registered before the real signal, so a lookup that ignored
    // case could stop at the wrong one.
    signalAssets.push_back(std::make_unique<SignalAsset>("scenefinish"));
    Engine::SignalReceiver* other = world.CreateGameObject("Other")->AddComponent<Engine::SignalReceiver>();
    // The reactions are left empty because the lookup concerns only the signal assets they are
    // registered for.
    other->SetReaction(signalAssets.back().get(), {});
    other->SetReaction(sceneFinish, {});
    EXPECT_EQ(MasterTimelineGenerator::GetSignalAssetFromReceiver(other, "SceneFinish"), sceneFinish);
    EXPECT_EQ(MasterTimelineGenerator::GetSignalAssetFromReceiver(other, "Scenefinish"), nullptr);
    EXPECT_EQ(logs.Messages(LogLevel::Error), Strings{"Signal asset not found for: Scenefinish"});
}

// Both generators return false and leave the out parameters as they were, here null.
TEST_F(MasterFixture, NoSourceGeneratesNothing) {
    std::shared_ptr<TimelineAsset> generated;
    Engine::SignalTrack* signals = nullptr;
    EXPECT_FALSE(RuntimeMasterTimelineGenerator().GenerateTimeline(nullptr, receiver, generated, signals));
    EXPECT_FALSE(EditorMasterTimelineGenerator().GenerateTimeline(nullptr, receiver, generated, signals));
    EXPECT_EQ(generated, nullptr);
    EXPECT_EQ(signals, nullptr);
}

// One time per nested player track, in track order. A track without clips still gets an entry,
// 0.0, and the name need not be a scene's, as "Anything" shows. 12.5 is exact in single precision,
// so it can be compared directly.
TEST(MasterTimelineGeneratorTimes, TrackTimesSkipTheAudioTrackAndOtherKinds) {
    TimelineAsset timeline("Source");
    timeline.CreateTrack<NestedPlayerTrack>("Story_010_TownSchool")->CreateClip<NestedPlayerClip>(0, 12.5);
    timeline.CreateTrack<NestedPlayerTrack>("Audio_track")->CreateClip<NestedPlayerClip>(0, 99);
    timeline.CreateTrack<Engine::SignalTrack>("Signal Track");
    timeline.CreateTrack<NestedPlayerTrack>("Anything");
    EXPECT_EQ(MasterTimelineGenerator::GetTrackTimes(timeline), (std::vector<double>{12.5, 0.0}));
}

}  // namespace
