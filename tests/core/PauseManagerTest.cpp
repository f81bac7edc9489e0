/*
 * Runs the pause logic and the cleaner of kept-alive objects inside a small engine world, with
 * headset state set by hand. Pause requests arrive by two paths: direct calls on the pause
 * component, and headset flags that the focus tracker turns into AppFocus requests when a frame is
 * stepped. The tests then read the results from the paused flag, the clock's time scale, the sound
 * engine and the list of event texts. A changed headset flag has no effect until the next world
 * step. The last test uses neither the fixture nor the pause code and builds its own world.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "core/PersistAcrossScenes.h"
#include "core/PersistentSceneCleaner.h"
#include "core/pause/ApplicationFocusTracker.h"
#include "core/pause/PauseManager.h"
#include "platform/base/Log.h"
#include "platform/headset/HeadsetRuntime.h"
#include "platform/scene/Ref.h"
#include "platform/scene/World.h"
#include "platform/sequencer/TimelineAsset.h"
#include "platform/sequencer/TimelinePlayer.h"
#include "platform/sound/SoundEngine.h"
#include "timeline/MasterTimeline.h"

using namespace Velmora;
using Engine::LogLevel;

namespace {

// Members are destroyed in reverse order, so the world and its components go first, while the
// sound engine and the headset runtime still exist.
struct PauseTest : ::testing::Test {
    Engine::HeadsetRuntimeScope headset;
    Engine::Sound::SoundEngine sound{std::filesystem::temp_directory_path()};
    Engine::Sound::SoundEngineScope soundScope{sound};
    Engine::World world;
    PauseManager* pause = nullptr;
    std::vector<std::string> heard;
    Engine::EventToken onPause = 0, onResume = 0;

    // Subscribes before the first frame, so an event raised in that frame would already be in
    // heard.
    void SetUp() override {
        Engine::GameObject* go = world.CreateGameObject("Pause");
        pause = go->AddComponent<PauseManager>();
        go->AddComponent<ApplicationFocusTracker>();
        pause->IsEnabled = true;
        onPause = PauseManager::OnApplicationPause.Subscribe(
            [this](PauseReason r) { heard.push_back(std::string("pause ") + ToString(r)); });
        onResume = PauseManager::OnApplicationResume.Subscribe(
            [this](PauseReason r) { heard.push_back(std::string("resume ") + ToString(r)); });
        world.Step();
    }
    // The events belong to the class, not to one manager, and both handlers capture this. Left
    // subscribed, they would write into a destroyed fixture when a later test pauses.
    void TearDown() override {
        PauseManager::OnApplicationPause.Unsubscribe(onPause);
        PauseManager::OnApplicationResume.Unsubscribe(onResume);
    }
    // The tracker polls focus once a frame, so the flag change needs the step to reach the
    // manager.
    void Wear(bool on) {
        Engine::HeadsetRuntime::Current().SetUserPresent(on);
        world.Step();
    }
    float TimeScale() { return world.GetClock().TimeScale(); }
};

}  // namespace

// ApplicationPauseResume toggles: the first call pauses, the second resumes. Taking the headset
// off and on in between must change nothing, because a resume counts only with the reason that
// paused.
TEST_F(PauseTest, ViewerPauseIsNotUndoneByTheHeadsetComingBack) {
    Engine::CaptureSink log;
    pause->ApplicationPauseResume(PauseReason::UserInput);
    EXPECT_TRUE(pause->isPaused);
    EXPECT_FLOAT_EQ(TimeScale(), 0.f);
    EXPECT_TRUE(sound.IsSuspended());
    Wear(false);  // focus pause ignored: already paused
    Wear(true);   // focus resume ignored: another reason paused
    EXPECT_TRUE(pause->isPaused);
    pause->ApplicationPauseResume(PauseReason::UserInput);
    EXPECT_FALSE(pause->isPaused);
    EXPECT_FLOAT_EQ(TimeScale(), 1.f);
    EXPECT_FALSE(sound.IsSuspended());
    // Exactly two entries: the ignored focus requests raise no event either.
    EXPECT_EQ(heard, (std::vector<std::string>{"pause UserInput", "resume UserInput"}));
    EXPECT_EQ(log.Messages(LogLevel::Info), (std::vector<std::string>{"Application pause with reason: UserInput",
                                                                      "Application resume with reason: UserInput"}));
}

TEST_F(PauseTest, FocusPauseIsResumedOnlyByFocus) {
    Wear(false);
    EXPECT_TRUE(pause->isPaused);
    EXPECT_EQ(pause->lastPauseReason, PauseReason::AppFocus);
    // While paused, the toggle acts as a resume with the given reason, which does not match
    // AppFocus.
    pause->ApplicationPauseResume(PauseReason::UserInput);  // tries a resume with UserInput: ignored
    EXPECT_TRUE(pause->isPaused);
    Wear(true);
    EXPECT_FALSE(pause->isPaused);
    EXPECT_EQ(heard, (std::vector<std::string>{"pause AppFocus", "resume AppFocus"}));
}

TEST_F(PauseTest, DeveloperPauseKeepsGameTimeButSuspendsSoundAndFreezesTheStory) {
    // A story clock that plays: only the master timeline's own freeze can hold it while game time runs.
    auto story = std::make_shared<Engine::TimelineAsset>("Story");
    // Much longer than the few frames stepped here, so a clock that has reached its end cannot
    // pass for a frozen one.
    story->SetFixedDuration(100.0);
    Engine::GameObject* masterObject = world.CreateGameObject("MasterTimeline");
    // Kept inactive until playOnAwake and the timeline are set, so both are in place when the
    // object becomes active.
    masterObject->SetActive(false);
    auto* player = masterObject->AddComponent<Engine::TimelinePlayer>();
    player->playOnAwake = false;
    player->SetTimeline(story);
    auto* master = masterObject->AddComponent<MasterTimeline>();
    masterObject->SetActive(true);
    master->Play();
    world.Step();
    world.Step();
    const double storyTime = master->Controller()->CurrentTime();
    // The story must have moved before the pause, or standing still at 0 would prove nothing.
    ASSERT_GT(storyTime, 0.0);

    // Half speed tells an untouched scale from one forced to 0 or put back to 1.
    world.GetClock().SetTimeScale(0.5f);
    const auto renders = sound.RenderCount();
    pause->ApplicationPause(PauseReason::DevInput);
    EXPECT_TRUE(pause->isPaused);
    EXPECT_FLOAT_EQ(TimeScale(), 0.5f);
    EXPECT_TRUE(sound.IsSuspended());
    EXPECT_EQ(sound.RenderCount(), renders + 1) << "rendered once as it is suspended";
    const double gameTime = world.GetClock().GameTime();
    for (int i = 0; i < 5; ++i) world.Step();
    EXPECT_GT(world.GetClock().GameTime(), gameTime) << "game time runs on";
    EXPECT_DOUBLE_EQ(master->Controller()->CurrentTime(), storyTime) << "the story stands still";

    pause->ApplicationResume(PauseReason::DevInput);
    EXPECT_FLOAT_EQ(TimeScale(), 0.5f);
    EXPECT_FALSE(sound.IsSuspended());
    // Two above the count taken before the pause: one render on suspending and one more on
    // resuming.
    EXPECT_EQ(sound.RenderCount(), renders + 2);
    world.Step();
    EXPECT_GT(master->Controller()->CurrentTime(), storyTime) << "the story moves again";
    world.DestroyImmediate(masterObject);
}

// Focus needs all four at once: the headset there and worn, input focus and display focus.
TEST_F(PauseTest, LosingAnyOfTheFourFocusConditionsPausesAndRegainingItResumes) {
    using Setter = void (Engine::HeadsetRuntime::*)(bool);
    // Member function pointers let one body test four setters. Each pass sets its flag back to
    // true, so the next starts with all conditions met.
    for (auto [name, set] : {std::pair<const char*, Setter>{"headset", &Engine::HeadsetRuntime::SetHeadsetPresent},
                             {"user", &Engine::HeadsetRuntime::SetUserPresent},
                             {"input focus", &Engine::HeadsetRuntime::SetInputFocus},
                             {"display focus", &Engine::HeadsetRuntime::SetVrFocus}}) {
        SCOPED_TRACE(name);
        heard.clear();
        (Engine::HeadsetRuntime::Current().*set)(false);
        world.Step();
        EXPECT_TRUE(pause->isPaused);
        EXPECT_FLOAT_EQ(TimeScale(), 0.f);
        (Engine::HeadsetRuntime::Current().*set)(true);
        world.Step();
        EXPECT_FALSE(pause->isPaused);
        EXPECT_EQ(heard, (std::vector<std::string>{"pause AppFocus", "resume AppFocus"}));
    }
}

// The tracker compares every frame with the focus it last saw, starting from the focus at its
// creation: a change between its creation and its first frame counts, no change does not.
TEST_F(PauseTest, TheFocusTrackerStartsFromTheFocusAtItsCreation) {
    // The fixture's tracker would report the same changes, so only the one made in each case may
    // exist.
    world.DestroyImmediate(pause->GetGameObject()->GetComponent<ApplicationFocusTracker>());
    // focusPauseBefore puts the manager into a focus pause first, since a resume can be heard only
    // then. The last case is worn throughout and paused: silence there shows that the tracker
    // reports changes, not its starting state.
    struct Case {
        bool wornAtCreation, wornAtFirstFrame, focusPauseBefore;
        std::vector<std::string> heard;
    } cases[] = {{false, false, false, {}},
                 {true, false, false, {"pause AppFocus"}},
                 {false, true, true, {"resume AppFocus"}},
                 {true, true, true, {}}};
    // Hides the fixture member of the same name, which is the runtime's scope object.
    Engine::HeadsetRuntime& headset = Engine::HeadsetRuntime::Current();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "worn " << c.wornAtCreation << " then " << c.wornAtFirstFrame);
        if (c.focusPauseBefore) pause->ApplicationPause(PauseReason::AppFocus);
        // Cleared after the preparing pause, so that its event is not counted.
        heard.clear();
        // Has to precede AddComponent, because the tracker takes its starting focus when it is
        // created.
        headset.SetUserPresent(c.wornAtCreation);
        Engine::GameObject* tracker = world.CreateGameObject("Focus");
        tracker->AddComponent<ApplicationFocusTracker>();
        headset.SetUserPresent(c.wornAtFirstFrame);
        world.Step();
        // A second frame without a change shows that a change is reported once, not again.
        world.Step();
        EXPECT_EQ(heard, c.heard);
        world.DestroyImmediate(tracker);
        // Passing the stored reason makes the resume match, so a case that ends paused does not
        // leak into the next.
        pause->ApplicationResume(pause->lastPauseReason);
    }
}

// Covers both paths: the tracker's request and a direct call.
TEST_F(PauseTest, NothingPausesWhileDisabled) {
    pause->IsEnabled = false;
    Wear(false);
    pause->ApplicationPause(PauseReason::UserInput);
    EXPECT_FALSE(pause->isPaused);
    EXPECT_FLOAT_EQ(TimeScale(), 1.f);
    EXPECT_TRUE(heard.empty());
}

TEST(PersistentSceneCleaner, ClearDestroysEveryKeptAliveObjectAndItself) {
    Engine::World world;
    Engine::CaptureSink log;
    Engine::Scene* story = world.CreateScene("Story");
    Engine::GameObject* kept = world.CreateGameObject("Kept", story);
    kept->AddComponent<PersistAcrossScenes>();
    EXPECT_EQ(kept->GetScene(), world.KeepAliveScene());
    // Only roots are kept: a child stays under its parent, in its scene, and the engine says so.
    Engine::GameObject* parent = world.CreateGameObject("Parent", story);
    Engine::GameObject* child = world.CreateGameObject("Child", story, parent->GetTransform());
    child->AddComponent<PersistAcrossScenes>();
    EXPECT_EQ(child->GetTransform()->Parent(), parent->GetTransform());
    EXPECT_EQ(child->GetScene(), story);
    EXPECT_EQ(log.Messages(LogLevel::Warning),
              std::vector<std::string>{"DontDestroyOnLoad only works for root objects (Child)"});

    // The cleaner detaches itself so that it lives among the kept-alive objects.
    Engine::GameObject* cleanerObject = world.CreateGameObject("Cleaner", story, parent->GetTransform());
    auto* cleaner = cleanerObject->AddComponent<PersistentSceneCleaner>();
    EXPECT_EQ(PersistentSceneCleaner::Instance(), cleaner);
    EXPECT_EQ(cleanerObject->GetScene(), world.KeepAliveScene());
    // A Ref turns false once its object is destroyed, which a raw pointer could not show.
    Engine::Ref<Engine::GameObject> keptRef(kept), cleanerRef(cleanerObject), parentRef(parent), childRef(child);
    cleaner->ClearPersistentScene();
    world.Step();
    EXPECT_FALSE(keptRef);
    EXPECT_FALSE(cleanerRef);
    EXPECT_TRUE(parentRef) << "objects of loaded scenes stay";
    EXPECT_TRUE(childRef);
    EXPECT_EQ(PersistentSceneCleaner::Instance(), nullptr);
}
