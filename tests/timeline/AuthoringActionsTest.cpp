/*
 * Runs two components whose methods an authored event calls by name: one points the nested clips
 * of a player's timeline at a target object, the other pauses and resumes a player. The fixture
 * builds a timeline with nested clips at the root and inside a group, but does not give it to the
 * director. Each test sets it when needed, so calls on half-configured components can be tried
 * first.
 */
#include "TimelineTestKit.h"
#include "timeline/SignalPauseResumeTimeline.h"
#include "timeline/TimelinePlayerReferenceFiller.h"

using namespace TimelineTest;

namespace {

struct Actions : ::testing::Test {
    Engine::World world;
    std::shared_ptr<TimelineAsset> timeline = std::make_shared<TimelineAsset>("Scene");
    TimelinePlayer* director = nullptr;
    GameObject* target = nullptr;

    Actions() {
        director = world.CreateGameObject("Director")->AddComponent<TimelinePlayer>();
        director->playOnAwake = false;
        target = world.CreateGameObject("Stage");
        auto* a = timeline->CreateTrack<Engine::NestedPlayerTrack>("A");
        a->CreateClip<Engine::NestedPlayerClip>(0, 1)
            ->GetAsset<Engine::NestedPlayerClip>()
            ->sourceGameObject.exposedName = "one";
        auto* group = timeline->CreateTrack<Engine::GroupTrack>("Group");
        auto* b = timeline->CreateTrack<Engine::NestedPlayerTrack>("B", group);
        b->CreateClip<Engine::NestedPlayerClip>(1, 1)
            ->GetAsset<Engine::NestedPlayerClip>()
            ->sourceGameObject.exposedName = "two";
        // A track and clip of another kind sit beside the nested ones, so Fill also has to get
        // past content that has no reference to fill.
        timeline->CreateTrack<Engine::TrackAsset>("Other")->CreateClip<TimelinePlayerAsset>(0, 1);
    }
    bool Has(const char* key) const {
        // The out flag tells whether the key is bound at all; the returned object is not needed
        // here.
        bool found = false;
        director->GetReferenceValue(key, found);
        return found;
    }
};

TEST_F(Actions, FillPointsEveryNestedClipAtTheTargetAndIsAnAuthoredAction) {
    auto* filler = world.CreateGameObject("Filler")->AddComponent<TimelinePlayerReferenceFiller>();
    // The fields are set one at a time with a Fill after each, so each missing piece has to be
    // tolerated by itself.
    filler->Fill();  // nothing set
    filler->director = director;
    filler->Fill();  // no target, and no timeline
    filler->target = target;
    filler->Fill();  // no timeline
    EXPECT_FALSE(Has("one"));

    director->SetTimeline(timeline);
    Engine::AuthoredEvent action;
    ASSERT_TRUE(action.AddCall(filler, "Fill"));
    action.Invoke();
    bool found = false;
    // The target is a real object, so comparing the pointer is enough and the flag is not checked.
    EXPECT_EQ(director->GetReferenceValue("one", found), target);
    EXPECT_EQ(director->GetReferenceValue("two", found), target) << "tracks inside groups too";
}

TEST_F(Actions, SignalReactionsPauseAndResumeAnotherPlayerWithItsOwnPause) {
    auto* control = world.CreateGameObject("Control")->AddComponent<SignalPauseResumeTimeline>();
    control->PauseTimeline();  // unset: nothing
    control->ResumeTimeline();
    control->director = director;
    director->SetTimeline(timeline);
    // The player has to be running first, or the paused state below would not show that the
    // reaction had an effect.
    director->Play();
    Engine::AuthoredEvent pause;
    ASSERT_TRUE(pause.AddCall(control, "PauseTimeline"));
    pause.Invoke();
    EXPECT_EQ(director->GetState(), PlayState::Paused);
    Engine::AuthoredEvent resume;
    ASSERT_TRUE(resume.AddCall(control, "ResumeTimeline"));
    resume.Invoke();
    EXPECT_EQ(director->GetState(), PlayState::Playing);
}

}  // namespace
