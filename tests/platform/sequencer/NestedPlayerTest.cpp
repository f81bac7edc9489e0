/*
 * Drives one timeline player from another through a clip and checks that the nested player keeps
 * the clip's local time. The fixture builds both sides, but the parent finds the scene object only
 * once a test fills the reference "scene" or gives the clip a default object. PlayFrom then starts
 * the parent, and frames carry its time, pauses and stops down to the nested player. Results are
 * read from the nested player's state, from its fired markers and from the log of its clip N. A
 * recording component stands in where something other than a player is driven.
 */
#include "SequencerTestKit.h"
#include "platform/sequencer/ITimeControl.h"
#include "platform/sequencer/NestedPlayerClip.h"
#include "platform/sequencer/NestedPlayerTrack.h"

using namespace Engine;
using namespace SeqTest;

namespace {

using Strings = std::vector<std::string>;

// The parent ("Director") has a nested-player clip on [2, 6) whose source is found under the key
// "scene"; the scene object carries its own player with a clip N on [0, 10) and signals.
struct NestedFixture : PlayerFixture {
    GameObject* scene = nullptr;
    TimelinePlayer* nested = nullptr;
    SignalReceiver* nestedReceiver = nullptr;
    std::shared_ptr<TimelineAsset> nestedTimeline = std::make_shared<TimelineAsset>("Scene Timeline");
    NestedPlayerClip* clip = nullptr;

    NestedFixture() {
        scene = world.CreateGameObject("SceneRoot");
        nestedReceiver = scene->AddComponent<SignalReceiver>();
        nested = scene->AddComponent<TimelinePlayer>();
        // Left on, the nested player could start by itself, and the tests could not tell that from
        // being started by the clip.
        nested->playOnAwake = false;
        AddClip(nestedTimeline->CreateTrack("Inner"), "N", 0.0, 10.0);
        auto* signals = nestedTimeline->CreateTrack<SignalTrack>("Inner signals");
        nested->SetGenericBinding(signals, nestedReceiver);
        // Each name carries its nested time, so "n1.5" fires when the parent is at 3.5. The marker
        // at 3.875 lies between the clip's last two frames, local 3.75 and 4.
        for (double t : {0.0, 0.5, 1.0, 1.5, 3.0, 3.875})
            signals->CreateMarker<SignalEmitter>(t, Signal(fmt::format("n{}", t), nestedReceiver));
        nested->SetTimeline(nestedTimeline);

        auto* track = timeline->CreateTrack<NestedPlayerTrack>("Scene");
        ClipInfo* info = track->CreateClip<NestedPlayerClip>(2.0, 4.0, "Scene clip");
        clip = info->GetAsset<NestedPlayerClip>();
        clip->sourceGameObject.exposedName = "scene";
        // Longer than the clip, which ends at 6, so that the parent can play past it and leave it.
        timeline->SetFixedDuration(10.0);
    }
    void PlayFrom(double t) {
        player->SetTimeline(timeline);
        // The time is set before playing, so starting at 2.5 is a seek into the clip: nested
        // markers up to local 0.5 do not fire.
        player->SetTime(t);
        player->Play();
    }
    // The nested time must equal the clip's local time after every frame while the clip is active.
    void ExpectInStep() {
        // 2.0 is where the scene clip starts: with the parent at 3.25 the nested time must be
        // 1.25. This holds only while the clip is active and its source has been found.
        EXPECT_DOUBLE_EQ(nested->GetTime(), player->GetTime() - 2.0) << "parent at " << player->GetTime();
    }
};

TEST_F(NestedFixture, ClipStartedByPlayPlaysTheNestedTimelineFromItsBeginningInStep) {
    player->SetReferenceValue("scene", scene);
    PlayFrom(1.5);
    Frames(2);  // 2.0: the clip starts
    EXPECT_EQ(nested->GetState(), PlayState::Playing);
    ExpectInStep();
    for (int i = 0; i < 6; ++i) {
        Frames(1);
        ExpectInStep();
    }
    // Six frames from 2.0 bring the parent to 3.5, local 1.5. The marker exactly there has fired,
    // and so has the one at 0, because the clip was entered at its start.
    EXPECT_EQ(fired, (Strings{"n0", "n0.5", "n1", "n1.5"}));
    EXPECT_EQ(log.Of("process").back(), "N@1.5");
}

// A clip entered while the parent stands still at speed 0 starts as it would have while playing once
// the parent moves: from the nested timeline's beginning when entered at its start (its markers from
// local time 0 fire), as a seek when entered further in.
TEST_F(NestedFixture, ClipEnteredAtSpeedZeroStartsWhenTheParentMovesAsItWouldWhilePlaying) {
    struct Case {
        double at;
        bool frozen;
        Strings fired;
    } cases[] = {
        {2.0, false, {"n0", "n0.5"}}, {2.0, true, {"n0", "n0.5"}}, {3.0, false, {"n1.5"}}, {3.0, true, {"n1.5"}}};
    player->SetReferenceValue("scene", scene);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "at " << c.at << (c.frozen ? " frozen" : " playing"));
        // Puts the nested player and the parent's speed back, so that no case starts from the
        // state of the one before.
        player->Stop();
        fired.clear();
        PlayFrom(c.at);
        if (c.frozen) {
            // Set before the first frame, so the clip is entered while the parent stands still.
            player->SetSpeed(0.0);
            Frames(4);
            EXPECT_TRUE(fired.empty());
            ExpectInStep();
            // At 2.0 the nested player waits unstarted at 0, which keeps the marker at 0 for the
            // moment the parent moves. At 3.0 it is already playing at local 1, as after a seek.
            EXPECT_EQ(nested->GetState(), c.at == 2.0 ? PlayState::Stopped : PlayState::Playing)
                << "held at its beginning until its start comes";
            player->SetSpeed(1.0);
        }
        Frames(3);
        ExpectInStep();
        EXPECT_EQ(nested->GetState(), PlayState::Playing);
        EXPECT_EQ(fired, c.fired);
    }
}

TEST_F(NestedFixture, PlayerThatAppearsMidClipIsPickedUpAtTheMatchingLocalTime) {
    PlayFrom(1.5);
    Frames(6);  // parent 3.0, the scene is not there yet
    EXPECT_EQ(nested->GetState(), PlayState::Stopped);
    EXPECT_DOUBLE_EQ(nested->GetTime(), 0.0);
    // The entry is added to a running parent without a rebuild, so the clip has to go on looking
    // for its source while it is active.
    player->SetReferenceValue("scene", scene);
    Frames(1);  // 3.25 → local 1.25
    EXPECT_EQ(nested->GetState(), PlayState::Playing);
    ExpectInStep();
    EXPECT_TRUE(fired.empty()) << "a pick-up is a seek";
    EXPECT_EQ(log.Of("process"), Strings{"N@1.25"});
    Frames(1);
    ExpectInStep();
    EXPECT_EQ(fired, Strings{"n1.5"});
}

TEST_F(NestedFixture, NestedPlayerPausesResumesAndStopsWithTheParent) {
    player->SetReferenceValue("scene", scene);
    PlayFrom(2.5);
    Frames(2);  // 3.0
    player->Pause();
    // No frame has run since the pause: the nested player has to follow within the call itself.
    EXPECT_EQ(nested->GetState(), PlayState::Paused);
    EXPECT_EQ(log.Of("leave"), Strings{"N@1:stopped"});
    Frames(3);
    EXPECT_DOUBLE_EQ(nested->GetTime(), 1.0);
    player->Resume();
    Frames(2);  // 3.5
    EXPECT_EQ(nested->GetState(), PlayState::Playing);
    ExpectInStep();
    // n1 fired on reaching 3.0 and is not repeated by the resume; n1.5 comes with the frame to
    // 3.5.
    EXPECT_EQ(fired, (Strings{"n1", "n1.5"})) << "resumed in step, passing its markers";

    player->GetGraph()->GetRoot(0).SetSpeed(0.0);  // frozen: the nested player holds too
    Frames(3);
    ExpectInStep();
    EXPECT_EQ(nested->GetState(), PlayState::Playing);
    player->SetSpeed(1.0);

    player->Stop();
    EXPECT_EQ(nested->GetState(), PlayState::Stopped);
    EXPECT_DOUBLE_EQ(nested->GetTime(), 0.0);
    // Once let go, the nested player has no driver and can be used on its own again.
    EXPECT_EQ(nested->GetDriver(), nullptr);
}

TEST_F(NestedFixture, ParentJumpsMakeTheNestedPlayerJumpAndLeavingTheClipLetsItGo) {
    player->SetReferenceValue("scene", scene);
    PlayFrom(2.5);
    Frames(1);  // 2.75
    // The nested time goes from 0.75 to 2.25, across the markers at 1 and 1.5, which must stay
    // silent as in any seek.
    player->SetTime(4.0);
    Frames(1);  // 4.25 → local 2.25, no nested marker passed on the way
    ExpectInStep();
    EXPECT_EQ(fired, Strings{});
    player->SetTime(5.5);
    // The second frame lands on the clip's end, where the clip is no longer active. n3.875 fires
    // only if the nested player is still taken from 3.75 to 4 before it is released.
    Frames(2);  // 6.0: the clip is passed by play
    EXPECT_EQ(fired, Strings{"n3.875"}) << "played up to the clip's end before letting go";
    EXPECT_EQ(nested->GetState(), PlayState::Stopped);
    EXPECT_EQ(nested->GetDriver(), nullptr);
    Frames(2);
    EXPECT_EQ(nested->GetState(), PlayState::Stopped) << "nothing drives it after the clip";
}

TEST_F(NestedFixture, TableEntryWinsOverTheDefaultObject) {
    GameObject* other = world.CreateGameObject("Other");
    auto* otherPlayer = other->AddComponent<TimelinePlayer>();
    otherPlayer->playOnAwake = false;
    otherPlayer->SetTimeline(nestedTimeline);
    // Used as long as the table has no entry for the clip's name.
    clip->sourceGameObject.defaultValue = other;
    PlayFrom(2.5);
    Frames(1);
    EXPECT_EQ(otherPlayer->GetState(), PlayState::Playing) << "no entry: the default object";
    EXPECT_EQ(nested->GetState(), PlayState::Stopped);

    player->SetReferenceValue("scene", scene);
    // The running clip has already taken the default object; the rebuild makes a new behaviour,
    // which looks the source up again and now finds the entry.
    player->RebuildGraph();
    Frames(1);
    EXPECT_EQ(nested->GetState(), PlayState::Playing);
    ExpectInStep();
}

// Writes start, time and stop calls into one list, so a test can check their order as well as
// their values.
class Controlled : public Component, public ITimeControl {
public:
    explicit Controlled(TimeControlKind k = TimeControlKind::Component) : kind(k) {}
    TimeControlKind kind;
    Strings calls;
    void OnControlTimeStart() override { calls.push_back("start"); }
    void OnControlTimeStop() override { calls.push_back("stop"); }
    void SetTime(double t) override { calls.push_back(fmt::format("{}", t)); }
    // The clip reads this to decide whether its switches let it drive the component.
    TimeControlKind GetTimeControlKind() const override { return kind; }
};

TEST_F(NestedFixture, TimeControlledComponentsFollowTheClipBySwitch) {
    GameObject* source = world.CreateGameObject("Source");
    // Placed on a child of the source, so the clip has to search below the source object too.
    auto* plain = world.CreateGameObject("Child", nullptr, source->GetTransform())->AddComponent<Controlled>();
    auto* particles = source->AddComponent<Controlled>(TimeControlKind::ParticleSystem);
    // With no name to look up, the default object is the source and the scene's player stays out
    // of it.
    clip->sourceGameObject.exposedName.clear();
    clip->sourceGameObject.defaultValue = source;
    clip->followParticleSystems = false;
    PlayFrom(5.5);
    Frames(3);  // 5.75, 6.0 (left), 6.25
    // The frame to 6.0 leaves the clip, yet the component is first given the clip's full length,
    // 4, and only then stopped. The frame to 6.25 adds nothing.
    EXPECT_EQ(plain->calls, (Strings{"start", "3.75", "4", "stop"}));
    EXPECT_TRUE(particles->calls.empty());
}

}  // namespace

namespace {

TEST_F(NestedFixture, DestroyingTheDrivingPlayerHandsTheNestedOneBackPaused) {
    player->SetReferenceValue("scene", scene);
    PlayFrom(2.5);
    Frames(2);
    // Without a driver at this point, the check for none after the destruction would pass without
    // proving anything.
    ASSERT_NE(nested->GetDriver(), nullptr);
    // The parent player goes with its object, so from here on only the nested player is read.
    world.DestroyImmediate(directorObject);
    EXPECT_EQ(nested->GetDriver(), nullptr);
    EXPECT_EQ(nested->GetState(), PlayState::Paused);
    EXPECT_DOUBLE_EQ(nested->GetTime(), 1.0);
    // The nested time stays at 1 while the world goes on: handed back paused, the player does not
    // run on by itself.
    Frames(2);
    EXPECT_DOUBLE_EQ(nested->GetTime(), 1.0);
}

}  // namespace
