#include <functional>

#include "SequencerTestKit.h"
#include "platform/sequencer/GroupTrack.h"

using namespace Engine;
using namespace SeqTest;

namespace {

using Strings = std::vector<std::string>;

struct ClipEvaluation : PlayerFixture {};

TEST_F(ClipEvaluation, LocalTimesAcrossAdjacentClipsAndTheTimelinesEnd) {
    auto* track = timeline->CreateTrack("Track");
    AddClip(track, "A", 2.0, 4.0);
    AddClip(track, "B", 6.0, 2.0);  // ends the timeline at 8
    player->SetTimeline(timeline);
    struct Row {
        double time;
        Strings processed;
        Strings left;
    };
    // The rows run in order on one player, so the leaves of a row depend on where the row before
    // left the playhead. Local time is the playhead minus the clip's start, 3.5 - 2 = 1.5, and is
    // held within the clip: the jump from 8 to 0.5 leaves B at 0, not at -5.5. The player is not
    // started, hence "stopped".
    const Row rows[] = {
        {1.0, {}, {}},
        {2.0, {"A@0"}, {}},
        {3.5, {"A@1.5"}, {}},
        {6.0, {"B@0"}, {"A@4:stopped"}},  // end exclusive: B takes over
        {7.75, {"B@1.75"}, {}},
        {8.0, {"B@2"}, {}},  // the timeline's end keeps its last clip
        {0.5, {}, {"B@0:stopped"}},
    };
    for (const Row& r : rows) {
        log.Clear();
        player->SetTime(r.time);
        player->Evaluate();
        EXPECT_EQ(log.Of("process"), r.processed) << "at " << r.time;
        EXPECT_EQ(log.Of("leave"), r.left) << "at " << r.time;
    }
}

struct LeaveCase {
    const char* name;
    // Runs after the player has started at 0, and moves it through the fixture the test itself
    // derives from.
    std::function<void(PlayerFixture&)> act;
    Strings leaves;
};
// Case names in test listings, not the bytes of the case.
void PrintTo(const LeaveCase& c, std::ostream* os) { *os << c.name; }

struct Leaving : PlayerFixture, ::testing::WithParamInterface<LeaveCase> {};

// Clip A lies on [0.25, 0.75) of a 4-second timeline; each case starts playing from 0.
const LeaveCase LEAVE_CASES[] = {
    {"PassedByPlayIsLeftAtItsEndWhilePlaying", [](PlayerFixture& f) { f.Frames(4); }, {"A@0.5:playing"}},
    {"JumpedOverForwardWhilePlaying",
     [](PlayerFixture& f) {
         f.Frames(2);
         // The next frame lands on 3.25, far past the clip, yet the leave reports the clip's end,
         // 0.5, as if it had been played through.
         f.player->SetTime(3.0);
         f.Frames(1);
     },
     {"A@0.5:playing"}},
    {"JumpedBackBeforeItWhilePlaying",
     [](PlayerFixture& f) {
         f.Frames(2);
         // Time 0 lies before the clip's start at 0.25, so the leave time is held at 0. An
         // evaluation by hand still counts as playing while the player plays.
         f.player->SetTime(0.0);
         f.player->Evaluate();
     },
     {"A@0:playing"}},
    {"StoppedMidClip",
     [](PlayerFixture& f) {
         f.Frames(2);
         f.player->Stop();
         // Frames after the stop show that the leave is not repeated.
         f.Frames(2);
     },
     {"A@0.25:stopped"}},
    {"PausedMidClipThenResumed",
     [](PlayerFixture& f) {
         f.Frames(2);
         // A pause makes a leave of its own at local 0.5 - 0.25 = 0.25. After the resume the clip
         // is under the playhead again, so passing its end at 0.75 makes a second one.
         f.player->Pause();
         f.Frames(2);
         f.player->Resume();
         f.Frames(4);
     },
     {"A@0.25:stopped", "A@0.5:playing"}},
    {"FrozenAtSpeedZeroNothingLeaves",
     [](PlayerFixture& f) {
         f.Frames(2);
         // The playhead rests at 0.5, inside the clip, and the player still counts as playing, so
         // there is nothing to leave.
         f.player->SetSpeed(0.0);
         f.Frames(6);
     },
     {}},
};

TEST_P(Leaving, LeaveCallsTellWhetherThePlayerStillPlays) {
    auto* track = timeline->CreateTrack("Track");
    AddClip(track, "A", 0.25, 0.5);
    // The timeline has to outlast the clip: one ending with it at 0.75 would hold the clip there
    // and no leave would come.
    timeline->SetFixedDuration(4.0);
    Start();
    GetParam().act(*this);
    EXPECT_EQ(log.Of("leave"), GetParam().leaves);
}

// The suffix must be a valid, unique test name, so case names hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(Cases, Leaving, ::testing::ValuesIn(LEAVE_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ClipEvaluation, FrozenGraphKeepsClipsWhereTheyAreAndFiresNothing) {
    auto* track = timeline->CreateTrack("Track");
    AddClip(track, "A", 0.0, 2.0);
    auto* signals = BoundSignalTrack();
    // 0.6 falls between two frames, so the signal can fire only on the step from 0.5 to 0.75 once
    // the freeze ends.
    signals->CreateMarker<SignalEmitter>(0.6, Signal("0.6"));
    Start();
    Frames(2);  // 0.5
    // The freeze is set on the graph's root; the player's SetSpeed below lifts it, as both act on
    // the same speed.
    player->GetGraph()->GetRoot(0).SetSpeed(0.0);
    log.Clear();
    Frames(5);
    EXPECT_EQ(log.Of("process"), Strings(5, "A@0.5"));
    EXPECT_TRUE(log.Of("leave").empty());
    EXPECT_TRUE(fired.empty());
    EXPECT_EQ(player->GetState(), PlayState::Playing);
    EXPECT_DOUBLE_EQ(player->GetTime(), 0.5);
    player->SetSpeed(1.0);
    Frames(1);
    EXPECT_EQ(fired, Strings{"0.6"});

    player->SetSpeed(0.0);
    player->Stop();
    EXPECT_DOUBLE_EQ(player->GetSpeed(), 1.0) << "a stop ends the freeze with the run";
}

TEST_F(ClipEvaluation, OneFrameLeavesFirstThenPreparesAllThenProcessesAll) {
    auto* one = timeline->CreateTrack("One");
    auto* two = timeline->CreateTrack("Two");
    AddClip(one, "A", 0.0, 0.5);
    AddClip(one, "B", 0.5, 0.5);
    AddClip(two, "C", 0.0, 1.0);
    Start();
    Frames(1);
    // B gets its start call along with the others although it is not under the playhead until 0.5;
    // prepare and process go only to A and C.
    EXPECT_EQ(log.Sequence(),
              (Strings{"A.start", "B.start", "C.start", "A.prepare", "C.prepare", "A.process", "C.process"}));
    log.Clear();
    Frames(1);
    EXPECT_EQ(log.Sequence(), (Strings{"A.leave", "B.prepare", "C.prepare", "B.process", "C.process"}));
    // The indexes count from the cleared log: 0 is A's leave, 1 is B's prepare and 2 is C's
    // prepare.
    EXPECT_TRUE(log.calls[1].entered) << "B came under the playhead";
    EXPECT_FALSE(log.calls[2].entered);
}

TEST_F(ClipEvaluation, MutedTracksAndMutedGroupsAreNotEvaluated) {
    auto* group = timeline->CreateTrack<GroupTrack>("Group");
    auto* inGroup = timeline->CreateTrack("In group", group);
    auto* muted = timeline->CreateTrack("Muted");
    auto* live = timeline->CreateTrack("Live");
    // The assets are kept here so that their counts of created behaviours can be read at the end.
    auto groupClip = std::make_shared<RecordClip>("G", &log);
    auto mutedClip = std::make_shared<RecordClip>("M", &log);
    inGroup->CreateClip(groupClip, 0.0, 1.0);
    muted->CreateClip(mutedClip, 0.0, 1.0);
    AddClip(live, "L", 0.0, 1.0);
    // Only the group is muted; the track inside it keeps its own flag and has to take the mute
    // from its parent.
    group->muted = true;
    muted->muted = true;
    Start();
    Frames(2);
    EXPECT_EQ(log.Of("process"), (Strings{"L@0.25", "L@0.5"}));
    // Zero shows that no behaviours were built for muted tracks, not merely that they were skipped
    // in each frame.
    EXPECT_EQ(groupClip->created + mutedClip->created, 0);
    EXPECT_EQ(player->GetGraph()->FindMixer(muted), nullptr);
    EXPECT_TRUE(inGroup->IsEffectivelyMuted());
    EXPECT_DOUBLE_EQ(timeline->GetDuration(), 1.0) << "muted clips still count for the duration";
}

TEST_F(ClipEvaluation, RebuildMakesNewBehavioursWithoutLeaveCallsAndKeepsStateTimeAndSpeed) {
    auto* track = timeline->CreateTrack("Track");
    auto asset = std::make_shared<RecordClip>("A", &log);
    track->CreateClip(asset, 0.0, 2.0);
    Start();
    Frames(2);
    player->SetSpeed(2.0);
    log.Clear();
    player->RebuildGraph();
    // One behaviour from the first build and one from the rebuild.
    EXPECT_EQ(asset->created, 2);
    EXPECT_TRUE(log.calls.empty()) << "nothing is left on a rebuild";
    EXPECT_EQ(player->GetState(), PlayState::Playing);
    EXPECT_DOUBLE_EQ(player->GetTime(), 0.5);
    EXPECT_DOUBLE_EQ(player->GetGraph()->GetRoot(0).GetSpeed(), 2.0);
    // At speed 2 a 0.25 s frame moves the playhead by 0.5, from 0.5 to 1. The new behaviour gets
    // its start call again.
    Frames(1);
    EXPECT_EQ(log.Sequence(), (Strings{"A.start", "A.prepare", "A.process"}));
    EXPECT_EQ(log.Of("process"), Strings{"A@1"});

    // A timeline edited after the build shows only after the next rebuild.
    AddClip(track, "B", 0.0, 2.0);
    log.Clear();
    Frames(1);
    EXPECT_EQ(log.Of("process"), Strings{"A@1.5"});
    player->RebuildGraph();
    Frames(1);
    // The first entry is still from the frame before the rebuild. At 2 both clips are at the
    // timeline's end, which keeps them under the playhead.
    EXPECT_EQ(log.Of("process"), (Strings{"A@1.5", "A@2", "B@2"}));
}

// A track family with its own mixer: it sees the active inputs and their weights.
class WeightMixer : public TrackMixer {
public:
    // Borrowed from the track and written to without a check, so it must be set before the first
    // frame.
    Strings* out = nullptr;
    void ProcessFrame(const FrameInfo& info, Object* binding) override {
        std::string line = "mix";
        for (ClipBehaviour* b : ActiveInputs()) line += fmt::format(" {}:{}", b->GetClip().displayName, b->GetWeight());
        out->push_back(line);
        // This override takes the place of the base mixer's frame, so the clips' own processing is
        // passed on here.
        ProcessInputs(info, binding);
    }
};

class WeightTrack : public TrackAsset {
public:
    Strings* out = nullptr;
    // The pointer is copied into the mixer when the graph is built, so the track's must be set
    // before that.
    std::unique_ptr<TrackMixer> CreateMixer(const BehaviourContext&) const override {
        auto m = std::make_unique<WeightMixer>();
        m->out = out;
        return m;
    }
};

TEST_F(ClipEvaluation, OverlappingBlendableClipsCrossFadeThroughTheTracksMixer) {
    auto* track = timeline->CreateTrack<WeightTrack>("Blend");
    // No signals are used here, so the list of fired signals serves as the mixer's output.
    track->out = &fired;
    AddClip(track, "A", 0.0, 1.0, ClipCaps::Blending);
    // A and B overlap on [0.5, 1), so at 0.75 each weighs 0.5. B eases out over [1, 1.5), which
    // gives 0.5 again at 1.25. At 0.5 B is listed with weight 0, since being active does not
    // depend on weight.
    AddClip(track, "B", 0.5, 1.0, ClipCaps::Blending)->easeOutDuration = 0.5;
    AddClip(track, "C", 0.5, 1.0);  // no blending: full weight from its start
    player->SetTimeline(timeline);
    for (double t : {0.25, 0.5, 0.75, 1.25}) {
        player->SetTime(t);
        player->Evaluate();
    }
    EXPECT_EQ(fired, (Strings{"mix A:1", "mix A:1 B:0 C:1", "mix A:0.5 B:0.5 C:1", "mix B:0.5 C:1"}));
}

TEST_F(ClipEvaluation, BehavioursGetTheTracksBindingWhichReadsNullOnceDestroyed) {
    auto* track = timeline->CreateTrack("Track");
    AddClip(track, "A", 0.0, 2.0);
    GameObject* target = world.CreateGameObject("Target");
    player->SetGenericBinding(track, target);
    Start();
    Frames(1);
    world.DestroyImmediate(target);
    Frames(1);
    std::vector<Object*> seen;
    for (const Call& c : log.calls)
        if (c.what == "process") seen.push_back(c.binding);
    // The target is destroyed by now, so its pointer is only compared, not followed.
    EXPECT_EQ(seen, (std::vector<Object*>{target, nullptr}));
    EXPECT_EQ(player->GetGenericBinding(track), nullptr);
}

// A track kind whose clips work on a SignalLog: the bound object's, or the bound log itself.
class LogTrack : public TrackAsset {
public:
    mutable int resolved = 0;
    // A null binding fails both casts and gives null, as does an object that is neither kind.
    Object* ResolveBinding(Object* bound) const override {
        ++resolved;
        if (auto* go = dynamic_cast<GameObject*>(bound)) return go->GetComponent<SignalLog>();
        return dynamic_cast<SignalLog*>(bound);
    }
};

TEST_F(ClipEvaluation, ATrackKindResolvesItsTargetOncePerBindingAndItsClipsGetItEveryFrame) {
    auto* track = timeline->CreateTrack<LogTrack>("Logs");
    AddClip(track, "A", 0.0, 5.0);
    GameObject* holder = world.CreateGameObject("Holder");
    auto* held = holder->AddComponent<SignalLog>();
    player->SetGenericBinding(track, holder);
    Start();
    Frames(3);
    // A binding changed during play takes effect from the next frame, without a rebuild.
    player->SetGenericBinding(track, player);  // no log there: its clips get nothing
    Frames(2);
    player->SetGenericBinding(track, signalLog);
    Frames(2);
    std::vector<Object*> seen;
    for (const Call& c : log.calls)
        if (c.what == "process") seen.push_back(c.binding);
    EXPECT_EQ(seen, (std::vector<Object*>{held, held, held, nullptr, nullptr, signalLog, signalLog}));
    EXPECT_EQ(track->resolved, 3) << "when the graph was built and at each of the two later bindings, not per frame";
}

TEST_F(ClipEvaluation, AtTheEndHoldKeepsTheLastClipAndNoneStopsLeavingItAtItsEnd) {
    auto* track = timeline->CreateTrack("Track");
    AddClip(track, "A", 0.0, 0.5);
    Start();
    // The playhead reaches the end at 0.5 on the second frame and is held there, so the clip goes
    // on being processed.
    Frames(4);
    EXPECT_EQ(log.Of("process"), (Strings{"A@0.25", "A@0.5", "A@0.5", "A@0.5"}));
    EXPECT_TRUE(log.Of("leave").empty());
    EXPECT_EQ(player->GetState(), PlayState::Playing);

    player->Stop();
    // The stop above makes a leave of its own, which must not count in the second run.
    log.Clear();
    player->wrapMode = WrapMode::None;
    player->Play();
    Frames(3);
    EXPECT_EQ(log.Of("leave"), Strings{"A@0.5:stopped"}) << "stopped exactly at its end";
    EXPECT_EQ(player->GetState(), PlayState::Stopped);
}

}  // namespace
