/*
 * Checks which markers playback fires, in what order, and which receivers hear them. Table cases
 * build a timeline on the fixture, step the world by hand and compare the fired list with the
 * expected one. Reactions, marks and state strings share that list, so its order is the order of
 * events. The routing tests then cover bindings, reactions that call back into the player, the
 * player's place between Update and LateUpdate, and a graph rebuilt or stopped in mid-frame.
 */
#include <functional>

#include "SequencerTestKit.h"
#include "platform/sequencer/GroupTrack.h"

using namespace Engine;
using namespace SeqTest;
using Strings = std::vector<std::string>;

namespace {

// One row of the table. act receives the running test's own fixture and does both setup and
// stepping; expected is compared with the whole fired list, so an extra, missing or swapped signal
// fails the row.
struct SignalCase {
    const char* name;
    std::function<void(PlayerFixture&)> act;
    std::vector<std::string> expected;  // "|" separates frames where the case marks them
};
// Case names in test listings, not the bytes of the case.
void PrintTo(const SignalCase& c, std::ostream* os) { *os << c.name; }

struct SignalPassing : PlayerFixture, ::testing::WithParamInterface<SignalCase> {};

// Splits fired at the current moment, so a signal that comes a frame early or late lands on the
// wrong side of the bar.
void Mark(PlayerFixture& f) { f.fired.push_back("|"); }

const SignalCase SIGNAL_CASES[] = {
    {"SeveralInOneFrameFireInTimeOrderThenTheEndOne",
     [](PlayerFixture& f) {
         // One step of 0.6 covers four markers at once; the next would reach 1.2 but is cut to the
         // end at 1.0, set by the last marker.
         f.world.GetClock().frameTime = 0.6;
         auto* a = f.BoundSignalTrack("A");
         auto* b = f.BoundSignalTrack("B");
         a->CreateMarker<SignalEmitter>(0.3, f.Signal("0.3"));
         a->CreateMarker<SignalEmitter>(0.1, f.Signal("0.1"));
         // B's marker at 0.5 is created before A's, yet A's is expected first: on equal times the
         // order of the tracks decides, not that of creation.
         b->CreateMarker<SignalEmitter>(0.5, f.Signal("0.5 second track"));
         a->CreateMarker<SignalEmitter>(0.5, f.Signal("0.5 first track"));
         b->CreateMarker<SignalEmitter>(1.0, f.Signal("1.0 at the end"));
         f.Start();
         f.Frames(1);
         Mark(f);
         f.Frames(3);  // holds at 1.0 after the second frame: fires once
     },
     {"0.1", "0.3", "0.5 first track", "0.5 second track", "|", "1.0 at the end"}},
    {"SeekPassesNothingWhetherStoppedOrPlaying",
     [](PlayerFixture& f) {
         auto* t = f.BoundSignalTrack();
         t->CreateMarker<SignalEmitter>(0.5, f.Signal("0.5"));
         t->CreateMarker<SignalEmitter>(1.0, f.Signal("1.0"));
         t->CreateMarker<SignalEmitter>(2.0, f.Signal("2.0"));
         t->CreateMarker<SignalEmitter>(3.0, f.Signal("3.0"));
         f.player->SetTimeline(f.timeline);
         // The seek jumps over 0.5, and neither it nor Evaluate may fire that marker. The step
         // after Play ends on 1.0, which counts as passed.
         f.player->SetTime(0.75);
         f.player->Evaluate();
         f.player->Play();
         f.Frames(1);  // 0.75 → 1.0
         Mark(f);
         f.player->SetTime(2.5);  // over 2.0 while playing
         f.Frames(2);             // 2.5 → 3.0
     },
     {"1.0", "|", "3.0"}},
    {"NothingWhilePausedOrFrozenAtSpeedZero",
     [](PlayerFixture& f) {
         auto* t = f.BoundSignalTrack();
         t->CreateMarker<SignalEmitter>(0.4, f.Signal("0.4"));
         t->CreateMarker<SignalEmitter>(0.6, f.Signal("0.6"));
         t->CreateMarker<SignalEmitter>(2.0, f.Signal("2.0"));
         f.Start();
         f.Frames(1);  // 0.25
         f.player->Pause();
         // Four running frames would carry 0.25 to 1.25, past 0.4 and 0.6, so an empty list up to
         // the mark shows that time stood still.
         f.Frames(4);
         Mark(f);
         f.player->Resume();
         f.Frames(1);  // 0.5
         f.player->SetSpeed(0.0);
         f.Frames(4);
         Mark(f);
         // Speed is restored on the graph's root instead of through SetSpeed, so playback has to
         // heed the root's own speed.
         f.player->GetGraph()->GetRoot(0).SetSpeed(1.0);
         f.Frames(1);  // 0.75
     },
     {"|", "0.4", "|", "0.6"}},
    {"MarkerAtTheStepStartIsNotPassedExceptAtZeroFromStopped",
     [](PlayerFixture& f) {
         auto* t = f.BoundSignalTrack();
         // A step covers its end but not its start, which would leave a marker at 0 out of reach;
         // the first step after playing from stopped therefore includes it.
         t->CreateMarker<SignalEmitter>(0.0, f.Signal("0"));
         t->CreateMarker<SignalEmitter>(1.0, f.Signal("1"));
         t->CreateMarker<SignalEmitter>(5.0, f.Signal("5"));
         f.Start();
         f.Frames(1);  // fresh start at 0
         Mark(f);
         f.player->SetTime(1.0);
         f.Frames(1);  // from 1.0: not passed
         f.player->SetTime(0.0);
         f.Frames(1);  // a seek to 0 while playing is no fresh start
         Mark(f);
         f.player->Stop();
         f.player->Play();
         f.Frames(1);
     },
     {"0", "|", "|", "0"}},
    {"WrapNoneFiresTheEndMarkerThenStops",
     [](PlayerFixture& f) {
         auto* t = f.BoundSignalTrack();
         t->CreateMarker<SignalEmitter>(0.5, f.Signal("0.5"));
         t->CreateMarker<SignalEmitter>(0.75, f.Signal("end"));
         f.player->wrapMode = WrapMode::None;
         f.Start();
         // The steps end at 0.25, 0.5 and 0.75. The last must fire the end marker before the stop
         // puts the time back to 0.
         f.Frames(3);
         f.fired.push_back(f.player->GetState() == PlayState::Stopped ? "stopped" : "still going");
         f.fired.push_back(fmt::format("t={}", f.player->GetTime()));
         f.Frames(2);
     },
     {"0.5", "end", "stopped", "t=0"}},
    {"AGivenStepIsPlayedInPlaceOfTheFramesAdvanceEvenWhenFrozen",
     [](PlayerFixture& f) {
         auto* t = f.BoundSignalTrack();
         // The marker at 2.5 is never reached; it keeps the end beyond 2.0, so t=2 is a played
         // time and not a clamped one.
         for (double time : {0.4, 0.6, 1.1, 1.6, 2.5})
             t->CreateMarker<SignalEmitter>(time, f.Signal(fmt::format("{}", time)));
         f.Start();
         f.Frames(1);  // 0.25
         f.player->PlayNextStepBy(0.5);
         f.player->PlayNextStepBy(0.25);  // calls of one frame add up
         f.Frames(1);                     // 1.0, not 1.25
         f.fired.push_back(fmt::format("t={}", f.player->GetTime()));
         f.player->SetSpeed(0.0);
         f.player->PlayNextStepBy(1.0);
         f.Frames(1);  // 2.0: played although frozen
         f.Frames(2);  // frozen again, the given step used up
         f.fired.push_back(fmt::format("t={}", f.player->GetTime()));
         f.player->SetSpeed(1.0);
         // 2.0 - 1.25 = 0.75 crosses 1.6 and 1.1 in reverse.
         f.player->PlayNextStepBy(-1.25);
         f.Frames(1);  // back to 0.75: nothing fires going backwards
         f.fired.push_back(fmt::format("t={}", f.player->GetTime()));
     },
     {"0.4", "0.6", "t=1", "1.1", "1.6", "t=2", "t=0.75"}},
    {"MutedTracksAndTracksInMutedGroupsFireNothing",
     [](PlayerFixture& f) {
         auto* group = f.timeline->CreateTrack<GroupTrack>("Group");
         auto* inGroup = f.timeline->CreateTrack<SignalTrack>("In group", group);
         auto* muted = f.BoundSignalTrack("Muted");
         auto* live = f.BoundSignalTrack("Live");
         // The silent tracks are bound and have reactions just like the live one, so only muting
         // explains their silence. inGroup isn't muted itself; its group's flag has to reach it.
         f.player->SetGenericBinding(inGroup, f.receiver);
         group->muted = true;
         muted->muted = true;
         inGroup->CreateMarker<SignalEmitter>(0.2, f.Signal("in muted group"));
         muted->CreateMarker<SignalEmitter>(0.2, f.Signal("muted"));
         live->CreateMarker<SignalEmitter>(0.2, f.Signal("live"));
         f.Start();
         f.Frames(2);
     },
     {"live"}},
};

TEST_P(SignalPassing, FiresWhatPlaybackPasses) {
    GetParam().act(*this);
    EXPECT_EQ(fired, GetParam().expected);
}

// GoogleTest accepts only letters, digits and underscores in these names and needs them unique, so
// a new row's name must keep to that.
INSTANTIATE_TEST_SUITE_P(Cases, SignalPassing, ::testing::ValuesIn(SIGNAL_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

struct SignalRouting : PlayerFixture {};

TEST_F(SignalRouting, SignalsGoToTheBoundReceiverOrTheReceiversOfTheBoundObject) {
    GameObject* other = world.CreateGameObject("Other");
    auto* first = other->AddComponent<SignalReceiver>();
    auto* second = other->AddComponent<SignalReceiver>();
    auto* disabled = other->AddComponent<SignalReceiver>();
    disabled->SetEnabled(false);
    SignalAsset* shared = NewSignal("Shared");
    receiver->AddReaction(shared, Records("director receiver"));
    first->AddReaction(shared, Records("first"));
    first->AddReaction(shared, Records("first again"));
    second->AddReaction(shared, Records("second"));
    disabled->AddReaction(shared, Records("disabled"));

    auto* toReceiver = timeline->CreateTrack<SignalTrack>("To receiver");
    auto* toObject = timeline->CreateTrack<SignalTrack>("To object");
    auto* unbound = timeline->CreateTrack<SignalTrack>("Unbound");
    // Bound to second alone, so first, on the same object, must stay silent at 0.1.
    player->SetGenericBinding(toReceiver, second);
    player->SetGenericBinding(toObject, other);
    toReceiver->CreateMarker<SignalEmitter>(0.1, shared);
    toObject->CreateMarker<SignalEmitter>(0.2, shared);
    // A track without a binding drops its signal; it doesn't fall back to the player's object as
    // the timeline's own marker does.
    unbound->CreateMarker<SignalEmitter>(0.3, shared);
    timeline->CreateMarker<SignalEmitter>(0.4, shared);                // the timeline's own: the player's object
    toObject->CreateMarker<SignalEmitter>(0.45, NewSignal("Shared"));  // same name, other asset
    Start();
    Frames(2);
    // The steps are 0 to 0.25 and 0.25 to 0.5. 0.1 gives second; 0.2 gives first, first again and
    // second, skipping the disabled receiver; 0.4 gives director receiver; 0.3 and 0.45 give
    // nothing.
    EXPECT_EQ(fired, (std::vector<std::string>{"second", "first", "first again", "second", "director receiver"}));
}

// A pause only holds later frames: the step to 1.0 is already taken, so 0.5 still fires. A seek
// cuts off the rest of the step from 1.0 to 2.0, so 1.5 is dropped and the time stays at 10.
TEST_F(SignalRouting, AReactionThatPausesLetsTheFramesOtherSignalsFireOneThatSeeksDoesNot) {
    world.GetClock().frameTime = 1.0;
    auto* t = BoundSignalTrack();
    // Authored reactions calling the player's own registered methods.
    SignalAsset* pause = NewSignal("pause");
    receiver->AddReaction(pause, Records("pause"));
    receiver->AddReaction(pause, Calls(player, "Pause"));
    SignalAsset* seek = NewSignal("seek");
    receiver->AddReaction(seek, Records("seek"));
    receiver->AddReaction(seek, Calls(player, "SetTime", AuthoredArgument::Float(10.0f)));
    t->CreateMarker<SignalEmitter>(0.2, pause);
    t->CreateMarker<SignalEmitter>(0.5, Signal("after pause"));
    t->CreateMarker<SignalEmitter>(1.2, seek);
    t->CreateMarker<SignalEmitter>(1.5, Signal("after seek"));
    // Puts the end at 20, so the seek to 10 lands inside the timeline.
    t->CreateMarker<SignalEmitter>(20.0, Signal("far"));
    Start();
    Frames(1);
    EXPECT_EQ(player->GetState(), PlayState::Paused);
    player->Resume();
    Frames(1);
    EXPECT_EQ(fired, (std::vector<std::string>{"pause", "after pause", "seek"}));
    EXPECT_DOUBLE_EQ(player->GetTime(), 10.0);
}

// Stage 7: players move after every update and before any late update.
class TimeWatcher : public Component {
public:
    // Both pointers must be set before the first step, since Update and LateUpdate use them
    // unchecked.
    TimelinePlayer* player = nullptr;
    std::vector<std::string>* out = nullptr;
    void Update() override { out->push_back(fmt::format("update {}", player->GetTime())); }
    void LateUpdate() override { out->push_back(fmt::format("late {}", player->GetTime())); }
};

TEST_F(SignalRouting, PlayersAdvanceAfterUpdatesAndBeforeLateUpdates) {
    auto* watcher = world.CreateGameObject("Watcher")->AddComponent<TimeWatcher>();
    watcher->player = player;
    watcher->out = &fired;
    auto* t = BoundSignalTrack();
    t->CreateMarker<SignalEmitter>(0.25, Signal("signal"));
    t->CreateMarker<SignalEmitter>(2.0, Signal("end"));
    Start();
    Frames(1);
    EXPECT_EQ(fired, (std::vector<std::string>{"update 0", "signal", "late 0.25"}));
}

}  // namespace

namespace {

// A marker that rebuilds its player's graph, and a clip that stops its player, mid-frame.
class RebuildMarker : public Marker {
public:
    // Runs while the player is still going through the step's markers, so the graph is replaced in
    // the middle of its use.
    void OnPassed(const MarkerContext& context) const override { context.player.RebuildGraph(); }
};

// Stops the player from within ProcessFrame, before the clips after it have had their turn. The
// list is borrowed and must outlive the behaviour.
class StopBehaviour : public ClipBehaviour {
public:
    std::vector<std::string>* out;
    explicit StopBehaviour(std::vector<std::string>* o) : out(o) {}
    void ProcessFrame(const FrameInfo&, Object*) override {
        out->push_back("stopping");
        GetPlayer().Stop();
    }
};
class StopClip : public PlayableAsset {
public:
    std::vector<std::string>* out = nullptr;
    std::unique_ptr<ClipBehaviour> CreateBehaviour(const BehaviourContext&) const override {
        // Copies the pointer, so out has to be set before a behaviour is created from this clip.
        return std::make_unique<StopBehaviour>(out);
    }
};

TEST_F(SignalRouting, ReactionsThatRebuildOrStopMidFrameEndThatFrameSafely) {
    world.GetClock().frameTime = 1.0;
    auto* t = BoundSignalTrack();
    // Cuts the step from 0 to 1 short at 0.1: the signal at 0.2 is lost, not made up after the
    // rebuild, and the next step still reaches 1.5.
    t->CreateMarker<RebuildMarker>(0.1);
    t->CreateMarker<SignalEmitter>(0.2, Signal("after rebuild"));
    t->CreateMarker<SignalEmitter>(1.5, Signal("next frame"));
    auto* clips = timeline->CreateTrack("Clips");
    auto stop = std::make_shared<StopClip>();
    stop->out = &fired;
    // Created before the recording clip, so it is processed first. Both start at 2.5, which gives
    // a local time of 0.5 at 3.0.
    clips->CreateClip(stop, 2.5, 1.0);
    AddClip(clips, "after stop", 2.5, 1.0);
    timeline->SetFixedDuration(5.0);
    Start();
    Frames(3);  // 1.0: rebuilt mid-frame; 2.0: the next frame's signal; 3.0: stopped by a clip
    EXPECT_EQ(fired, (Strings{"next frame", "stopping"}));
    EXPECT_TRUE(log.Of("process").empty()) << "nothing after the stop in that frame";
    EXPECT_EQ(log.Of("leave"), Strings{"after stop@0.5:stopped"}) << "prepared, then left by the stop";
    EXPECT_EQ(player->GetState(), PlayState::Stopped);
}

}  // namespace
