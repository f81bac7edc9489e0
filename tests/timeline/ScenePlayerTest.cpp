#include "TimelineTestKit.h"
#include "timeline/TimelinePlayerBehaviour.h"

using namespace TimelineTest;

namespace {

// The build timeline over three scenes (ending at 100, 250 and 400); the Lake scene's own timeline
// (150 s) carries signals that its root's receiver records.
struct ScenePlayerFixture : MasterFixture {
    Strings sceneSignals;
    std::shared_ptr<TimelineAsset> lakeTimeline = std::make_shared<TimelineAsset>("Story_020_Lake");
    GameObject* lakeRoot = nullptr;
    TimelinePlayer* lake = nullptr;

    ScenePlayerFixture() {
        ThreeScenes();
        Install(2.0);
        lakeTimeline->SetFixedDuration(150.0);
    }

    // Loads the Lake scene as streaming does: a root that its authors may have left inactive,
    // carrying the scene's player and a receiver for its signals at 0, 1, 31 and 40 s.
    void LoadLake(bool active) {
        Engine::Scene* scene = world.CreateScene("Story_020_Lake");
        lakeRoot = world.CreateGameObject("Lake", scene);
        lakeRoot->SetActive(active);
        auto* sceneReceiver = lakeRoot->AddComponent<Engine::SignalReceiver>();
        lake = lakeRoot->AddComponent<TimelinePlayer>();
        lake->playOnAwake = false;
        lake->SetTimeline(lakeTimeline);
        auto* track = lakeTimeline->CreateTrack<Engine::SignalTrack>("Scene Signals");
        lake->SetGenericBinding(track, sceneReceiver);
        auto* sceneLog = lakeRoot->AddComponent<SignalLog>();
        sceneLog->out = &sceneSignals;
        for (double t : {0.0, 1.0, 31.0, 40.0}) {
            signalAssets.push_back(std::make_unique<SignalAsset>(fmt::format("lake{}", t)));
            SignalAsset* s = signalAssets.back().get();
            track->CreateMarker<Engine::SignalEmitter>(t, s);
            Engine::AuthoredEvent reaction;
            EXPECT_TRUE(reaction.AddCall(sceneLog, "Record", Engine::AuthoredArgument::String(s->GetName())));
            sceneReceiver->SetReaction(s, reaction);
        }
        registry.loaded[SceneNames::Story_020_Lake] = lake;
    }
};

TEST_F(ScenePlayerFixture, SceneRegisteredMidClipStartsInStepAtTheMatchingLocalTime) {
    master->JumpToScene(SceneNames::Story_020_Lake, 20.0);
    master->Play();
    Frames(40);  // 130: the scene has not streamed in yet
    EXPECT_EQ(Time(), 130.0);
    LoadLake(false);
    Frames(1);  // 130.25
    EXPECT_TRUE(lakeRoot->ActiveSelf()) << "switched on by its clip";
    EXPECT_EQ(lake->GetState(), PlayState::Playing);
    EXPECT_EQ(lake->GetTime(), 30.25) << "at the clip's local time, not from its beginning";
    EXPECT_TRUE(sceneSignals.empty()) << "picking up is a seek: the signal at 1 s does not fire";
    for (int i = 0; i < 8; ++i) {
        Frames(1);
        EXPECT_EQ(lake->GetTime(), Time() - 100.0);
    }
    EXPECT_EQ(sceneSignals, Strings{"lake31"});
}

TEST_F(ScenePlayerFixture, FreezingTheMasterHoldsTheScenePlayerAndLeavingTheClipStopsIt) {
    LoadLake(true);
    master->JumpToScene(SceneNames::Story_020_Lake, 145.0);
    master->Play();
    Frames(4);  // 246
    master->Pause();
    Frames(8);
    EXPECT_EQ(lake->GetState(), PlayState::Playing);
    EXPECT_EQ(lake->GetTime(), 146.0);
    master->Resume();
    PlayUntil(251.0);
    EXPECT_EQ(lake->GetState(), PlayState::Stopped) << "let go when the clip is passed";
    EXPECT_EQ(lake->GetTime(), 0.0);
    EXPECT_EQ(raised, (Strings{"LoadNextScene@248", "SceneFinish@250"}));
}

// Entered while the master is frozen (a pause that began before the story played, or a jump while
// paused), the scene's own timeline starts with the resume exactly as it does when entered playing.
TEST_F(ScenePlayerFixture, ASceneClipEnteredWhileTheMasterIsFrozenPlaysFromItsStartOnTheResume) {
    LoadLake(true);
    for (bool frozen : {false, true}) {
        SCOPED_TRACE(frozen ? "entered frozen" : "entered playing");
        master->Stop();
        sceneSignals.clear();
        master->JumpToScene(SceneNames::Story_020_Lake, 0.0);
        master->Play();
        if (frozen) {
            master->Pause();
            Frames(6);
            EXPECT_EQ(Time(), 100.0);
            EXPECT_EQ(lake->GetTime(), 0.0);
            EXPECT_TRUE(sceneSignals.empty());
            master->Resume();
        }
        PlayUntil(101.25);
        EXPECT_EQ(lake->GetState(), PlayState::Playing);
        EXPECT_EQ(lake->GetTime(), 1.25);
        EXPECT_EQ(sceneSignals, (Strings{"lake0", "lake1"}));
    }
}

TEST_F(ScenePlayerFixture, ASceneThatNeverLoadsLeavesItsClipDoingNothingSilently) {
    master->Play();
    PlayUntil(120.0);
    EXPECT_EQ(logs.Count(LogLevel::Error), 0u);
    EXPECT_EQ(logs.Count(LogLevel::Warning), 0u);
    EXPECT_EQ(raised, (Strings{"LoadNextScene@98", "SceneFinish@100"}));
}

TEST_F(ScenePlayerFixture, AnUnloadedScenesPlayerIsLookedUpAgainWhenTheSceneComesBack) {
    LoadLake(true);
    master->JumpToScene(SceneNames::Story_020_Lake, 10.0);
    master->Play();
    Frames(2);
    EXPECT_EQ(lake->GetTime(), 10.5);
    registry.loaded.erase(SceneNames::Story_020_Lake);
    world.UnloadSceneNow(lakeRoot->GetScene());
    Frames(4);  // 11.5, nothing to drive

    lakeTimeline = std::make_shared<TimelineAsset>("Story_020_Lake again");
    lakeTimeline->SetFixedDuration(150.0);
    LoadLake(true);
    Frames(1);
    EXPECT_EQ(lake->GetState(), PlayState::Playing);
    EXPECT_EQ(lake->GetTime(), 11.75);
}

TEST_F(ScenePlayerFixture, OutsideAPlayingApplicationOrWithoutARegistryNothingIsDriven) {
    LoadLake(true);
    TimelinePlayerBehaviour::SetApplicationPlaying(false);
    master->JumpToScene(SceneNames::Story_020_Lake, 10.0);
    master->Play();
    Frames(4);
    EXPECT_EQ(lake->GetState(), PlayState::Stopped);
    EXPECT_EQ(lake->GetTime(), 0.0);

    TimelinePlayerBehaviour::SetApplicationPlaying(true);
    Frames(1);
    EXPECT_EQ(lake->GetState(), PlayState::Playing) << "picked up once it can be played";

    TimelinePlayerBehaviour check;
    EXPECT_TRUE(check.CanBePlayed());
    ISceneRegistry::ClearInstance(&registry);
    EXPECT_FALSE(check.CanBePlayed());
    ISceneRegistry::SetInstance(&registry);
}

// A clip of the scene's own timeline that notes what its effect would do: the value it writes each
// frame (its local time) and, on leaving, whether the player still played.
class NoteClip : public Engine::PlayableAsset {
public:
    explicit NoteClip(Strings* o) : out(o) {}
    Strings* out;
    struct Behaviour : Engine::ClipBehaviour {
        Strings* out = nullptr;
        void ProcessFrame(const Engine::FrameInfo& info, Engine::Object*) override {
            out->push_back(fmt::format("at {}", info.localTime));
        }
        void OnLeave(const Engine::FrameInfo& info, bool stillPlaying) override {
            out->push_back(fmt::format("left at {} {}", info.localTime, stillPlaying ? "playing" : "not playing"));
        }
    };
    std::unique_ptr<Engine::ClipBehaviour> CreateBehaviour(const Engine::BehaviourContext&) const override {
        auto b = std::make_unique<Behaviour>();
        b->out = out;
        return b;
    }
};

// What the scene's effect clips see of the master's two pauses: the freeze keeps them where they
// are without leaving them, the player's own pause leaves them mid-way, and passing the scene's clip
// leaves them at their end.
TEST_F(ScenePlayerFixture, SceneClipsSeeTheMastersFreezeAsNoLeaveAndItsOwnPauseAsALeave) {
    Strings notes;
    lakeTimeline->CreateTrack("Effect")->CreateClip(std::make_shared<NoteClip>(&notes), 0.0, 150.0);
    LoadLake(true);
    master->JumpToScene(SceneNames::Story_020_Lake, 10.0);
    master->Play();
    Frames(2);  // local 10.5
    master->Pause();
    Frames(3);
    master->Resume();
    master->TimelinePause();
    Frames(2);
    master->TimelineResume();
    Frames(1);  // 10.75
    master->Controller()->JumpTo(300.0);
    Frames(1);
    EXPECT_EQ(notes, (Strings{"at 10.25", "at 10.5", "at 10.5", "at 10.5", "at 10.5", "left at 10.5 not playing",
                              "at 10.75", "at 150", "left at 150 not playing"}));
    EXPECT_EQ(lake->GetState(), PlayState::Stopped);
}

TEST_F(ScenePlayerFixture, TrackAndClipKindsOfTheBuildTimeline) {
    const Engine::TrackAsset* track = master->GetSceneTrack("Story_020_Lake");
    ASSERT_NE(track, nullptr);
    ASSERT_EQ(track->GetClips().size(), 1u);
    const auto* asset = track->GetClips()[0]->GetAsset<TimelinePlayerAsset>();
    ASSERT_NE(asset, nullptr);
    EXPECT_FALSE(track->AcceptsClip(Engine::NestedPlayerClip()));
    EXPECT_TRUE(track->AcceptsClip(*asset));
    Engine::TrackMixer* mixer = player->GetGraph()->FindMixer(track);
    ASSERT_NE(mixer, nullptr);
    const auto* behaviour = dynamic_cast<const TimelinePlayerBehaviour*>(mixer->GetInput(0));
    ASSERT_NE(behaviour, nullptr);
    EXPECT_EQ(behaviour->sceneName, SceneNames::Story_020_Lake);
}

}  // namespace
