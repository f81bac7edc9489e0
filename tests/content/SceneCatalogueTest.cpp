// The scene catalogue: episode order and time ranges from the master timeline's tracks, lookups by
// scene, prefix and time, the records of loaded scenes, and the scene cursor.
#include <gtest/gtest.h>

#include "app/RunSession.h"
#include "content/catalogue/EpisodeData.h"
#include "content/catalogue/EpisodeDataDrawer.h"
#include "content/catalogue/MasterTimelineSource.h"
#include "content/catalogue/SceneDataDrawer.h"
#include "content/catalogue/SceneTracker.h"
#include "content/modules/SceneInitializer.h"
#include "core/ApplicationEvents.h"
#include "platform/reflect/Registry.h"
#include "platform/sequencer/NestedPlayerClip.h"
#include "platform/sequencer/TimelinePlayer.h"
#include "tests/content/StreamingTestKit.h"

using namespace Velmora;
using namespace Velmora::SceneManagment;
using Engine::LogLevel;

namespace {

// Checks how the catalogue is derived from a hand-built timeline and episode. The fixture fills an
// EpisodeData and a TimelineAsset, and CacheScenes and CacheScenesTimes then turn the tracks into
// a scene order and time ranges that the lookups read, so caching comes before those lookups.
// Loaded-scene records take another path: they arrive through ApplicationEvents, to which the
// drawer listens after its first frame. SceneTracker walks the cached order with an index of its
// own. This stub gives descriptions a scene to point at; its loads do nothing and its async
// callbacks are not called.
struct SceneStub : BaseScene {
    std::string Name() const override { return GetName(); }
    Engine::Scene* Load(Engine::LoadSceneMode) override { return nullptr; }
    void Unload() override {}
    void LoadAsync(Engine::LoadSceneMode, std::function<void(Engine::Scene*)>) override {}
    void UnloadAsync(std::function<void()>) override {}
};

struct Catalogue : ::testing::Test {
    Engine::CaptureSink log;
    // Declared before the session and so destroyed after it, which keeps the assets alive while
    // the world's components still hold pointers to them.
    std::vector<std::unique_ptr<Engine::Asset>> owned;
    App::RunSession session{App::RunServices{}};
    Engine::World& world = session.World();
    EpisodeData* episode = nullptr;
    EpisodeDataDrawer* episodeDrawer = nullptr;
    SceneDataDrawer* scenesDrawer = nullptr;
    Engine::TimelineAsset timeline{"MasterTimeline"};

    // No frame is stepped here, so the drawers have not started yet. Tests that raise scene events
    // have to call world.Step() first.
    Catalogue() {
        episode = Own<EpisodeData>("Episode01");
        Engine::GameObject* catalogue = world.CreateGameObject("SceneCatalogue");
        episodeDrawer = catalogue->AddComponent<EpisodeDataDrawer>();
        episodeDrawer->episodeData = episode;
        scenesDrawer = catalogue->AddComponent<SceneDataDrawer>();
    }

    // Creates an asset that lives as long as the fixture. The returned pointer stays valid as the
    // vector grows, because growth moves the unique_ptrs and not the assets they own.
    template <class T>
    T* Own(const std::string& name) {
        owned.push_back(std::make_unique<T>());
        owned.back()->SetName(name);
        return static_cast<T*>(owned.back().get());
    }
    // Adds a description to the episode in call order. The asset name matters as well as the
    // scene: its leading number is the prefix that GetSceneRepresentation looks up. The episode's
    // separate scenes list is left untouched.
    SceneRepresentation* Representation(const std::string& assetName, SceneNames scene) {
        auto* r = Own<SceneRepresentation>(assetName);
        r->sceneName = scene;
        r->scene = Own<SceneStub>("Scene_" + assetName);
        episode->sceneRepresentations.emplace_back(r);
        return r;
    }
    // Clips are given as start and duration, not start and end: {10, 30} covers 10 to 40. Tracks
    // keep the order of the calls, and that order is what CacheScenes follows.
    Engine::TrackAsset* Track(const std::string& name, std::vector<std::pair<double, double>> clips) {
        Engine::TrackAsset* track = timeline.CreateTrack(name);
        for (auto [start, duration] : clips) track->CreateClip<Engine::NestedPlayerClip>(start, duration);
        return track;
    }
    // Gives the cached order as asset names, so a test can compare the whole list at once and see
    // extra entries as well as missing ones.
    std::vector<std::string> Order() const {
        std::vector<std::string> out;
        for (const auto& r : episodeDrawer->Scenes()) out.push_back(r->GetName());
        return out;
    }
};

TEST_F(Catalogue, TracksOrderTheScenesAndGiveTheirRangesSkippingTheRest) {
    // Lake is added before the school on purpose. The expected order is the other way round, which
    // shows that it comes from the tracks and not from the episode's list.
    Representation("020_Lake", SceneNames::Story_020_Lake);
    Representation("010_TownSchool", SceneNames::Story_010_TownSchool);
    Track("Audio_Track", {{0, 100}});
    // Two overlapping clips, 0 to 30 and 10 to 40. The scene's range runs from the earliest start
    // to the latest end, so 0 to 40 is expected below.
    Track("Story_010_TownSchool", {{0, 30}, {10, 30}});
    Track("Camera Rig", {{0, 5}});
    Engine::GroupTrack* group = timeline.CreateTrack<Engine::GroupTrack>("Act One");
    // A scene track inside a group has to be found as well. Its clip starts at 40 and lasts 20,
    // giving the range 40 to 60.
    Engine::TrackAsset* lake = timeline.CreateTrack("Story_020_Lake", group);
    lake->CreateClip<Engine::NestedPlayerClip>(40.0, 20.0);
    Track("AUDIO_TRACK", {{0, 1}});
    Track("story_030_totohouse", {{60, 5}});  // letter case counts for scene names

    episodeDrawer->CacheScenes(&timeline);
    scenesDrawer->CacheScenesTimes(&timeline);
    EXPECT_EQ(Order(), (std::vector<std::string>{"010_TownSchool", "020_Lake"}));
    ASSERT_EQ(scenesDrawer->scenesTimes.Size(), 2u);
    EXPECT_EQ(scenesDrawer->scenesTimes.Entries()[0].first, SceneNames::Story_010_TownSchool);
    EXPECT_EQ(scenesDrawer->GetSceneTimes(SceneNames::Story_010_TownSchool)->startTime, 0.0);
    EXPECT_EQ(scenesDrawer->GetSceneTimes(SceneNames::Story_010_TownSchool)->endTime, 40.0);
    EXPECT_EQ(scenesDrawer->GetSceneTimes(SceneNames::Story_020_Lake)->startTime, 40.0);
    EXPECT_EQ(scenesDrawer->GetSceneTimes(SceneNames::Story_020_Lake)->endTime, 60.0);
    // The list is compared whole, so the skipped tracks must not leave an info message of their
    // own.
    EXPECT_EQ(log.Messages(LogLevel::Info),
              (std::vector<std::string>{"EpisodeDataDrawer.CacheScenes", "SceneDataDrawer.CacheScenesTimes"}));
    EXPECT_EQ(log.Count(LogLevel::Error) + log.Count(LogLevel::Warning), 0u);

    // Kept for last because a failed lookup logs an error, which the zero count above would
    // otherwise pick up.
    EXPECT_FALSE(scenesDrawer->GetSceneTimes(SceneNames::Story_030_TotoHouse));
    EXPECT_EQ(log.Messages(LogLevel::Error),
              std::vector<std::string>{"There are no times registered for scene Story_030_TotoHouse"});
}

TEST_F(Catalogue, ATrackWithoutClipsGetsAnEmptyRangeAndASceneWithoutDescriptionIsLeftOut) {
    Representation("010_TownSchool", SceneNames::Story_010_TownSchool);
    Track("Story_010_TownSchool", {{0, 10}});
    // This scene has neither clips nor a description, and the two caches treat it differently: the
    // episode drawer leaves it out with a warning, while the times drawer still stores an entry
    // for it.
    Track("Story_015_SchoolTransition", {});
    episodeDrawer->CacheScenes(&timeline);
    scenesDrawer->CacheScenesTimes(&timeline);
    EXPECT_EQ(Order(), std::vector<std::string>{"010_TownSchool"});
    EXPECT_TRUE(
        log.Contains(LogLevel::Warning, "No SceneRepresentation found on EpisodeData Episode01 for ScenePrefix 015"));
    // The lookup succeeds although the range is empty, so a caller can't take a found entry as
    // proof that the scene has a duration.
    auto empty = scenesDrawer->GetSceneTimes(SceneNames::Story_015_SchoolTransition);
    ASSERT_TRUE(empty);
    EXPECT_GT(empty->startTime, empty->endTime) << "inverted: no time lies in it";
    // Time 5 lies in the school's range of 0 to 10, and the inverted range beside it must not
    // catch it.
    EXPECT_EQ(scenesDrawer->GetSceneName(5.0), SceneNames::Story_010_TownSchool);
}

TEST_F(Catalogue, TheFirstDescriptionOfAPrefixWinsAndEmptyEntriesAreReported) {
    // The empty entry sits in front of the wanted one, so the lookup has to report it, step over
    // it and still find the description behind it.
    episode->sceneRepresentations.emplace_back(nullptr);
    SceneRepresentation* first = Representation("010_TownSchool", SceneNames::Story_010_TownSchool);
    Representation("010_TownSchoolAlternate", SceneNames::Story_010_TownSchool);
    EXPECT_EQ(episodeDrawer->GetSceneRepresentation("010"), first);
    EXPECT_EQ(log.Messages(LogLevel::Error), std::vector<std::string>{"Scene in episode data Episode01"});
    EXPECT_EQ(episodeDrawer->GetSceneRepresentation("01"), nullptr) << "the whole first part must match";

    episodeDrawer->episodeData = nullptr;
    // The sink keeps collecting, so it is emptied before a new exact comparison of messages.
    log.Clear();
    EXPECT_EQ(episodeDrawer->GetSceneRepresentation("010"), nullptr);
    EXPECT_EQ(log.Messages(LogLevel::Error),
              std::vector<std::string>{"Episode data is null when trying to get the scene representation of 010"});
}

TEST_F(Catalogue, EpisodeLookupsAndTheStartingSceneOverride) {
    SceneRepresentation* town = Representation("010_TownSchool", SceneNames::Story_010_TownSchool);
    SceneRepresentation* lake = Representation("020_Lake", SceneNames::Story_020_Lake);
    // Representation() fills the descriptions alone, so the plain list of scene names has to be
    // set by hand.
    episode->scenes = {SceneNames::Story_010_TownSchool, SceneNames::Story_020_Lake};
    Track("Story_010_TownSchool", {{0, 10}});
    Track("Story_020_Lake", {{10, 10}});
    episodeDrawer->CacheScenes(&timeline);

    EXPECT_EQ(episodeDrawer->GetFirstSceneData(), town);
    // The override changes which scene counts as the first without touching the cached order;
    // Reset() drops it and the school is first again.
    episodeDrawer->OverrideStartingScene(SceneNames::Story_020_Lake);
    EXPECT_EQ(episodeDrawer->GetFirstSceneData(), lake);
    episodeDrawer->Reset();
    EXPECT_FALSE(episodeDrawer->startingSceneOverride);
    EXPECT_EQ(episodeDrawer->GetFirstSceneData(), town);

    EXPECT_TRUE(episodeDrawer->ContainsScene(SceneNames::Story_020_Lake));
    EXPECT_FALSE(episodeDrawer->ContainsScene(SceneNames::Story_090_Crime));
    EXPECT_EQ(episodeDrawer->GetSceneIndex(SceneNames::Story_020_Lake), 1);
    EXPECT_EQ(episodeDrawer->GetSceneData(SceneNames::Story_020_Lake), lake);
    // Cleared so that the comparison below sees just the two lookups that follow. A missing scene
    // gives -1 as index and null as data.
    log.Clear();
    EXPECT_EQ(episodeDrawer->GetSceneIndex(SceneNames::Story_090_Crime), -1);
    EXPECT_EQ(episodeDrawer->GetSceneData(SceneNames::Story_090_Crime), nullptr);
    EXPECT_EQ(
        log.Messages(LogLevel::Error),
        (std::vector<std::string>{
            "No scene data found for scene: Story_090_Crime. Please add its representation to the ChapterDataDrawer",
            "There is no SceneRepresentation for the name 'Story_090_Crime'"}));
}

TEST_F(Catalogue, TheTimeAtTheBoundaryBelongsToTheNextScene) {
    // Two ranges that touch: 0 to 40 and 40 to 60. A range includes its start and excludes its
    // end, so 39.999 is still the school, 40.0 is already the transition and 60.0 is in neither.
    Track("Story_010_TownSchool", {{0, 40}});
    Track("Story_015_SchoolTransition", {{40, 20}});
    scenesDrawer->CacheScenesTimes(&timeline);
    struct Case {
        double time;
        SceneNames expected;
    };
    for (const Case& c :
         {Case{0.0, SceneNames::Story_010_TownSchool}, Case{39.999, SceneNames::Story_010_TownSchool},
          Case{40.0, SceneNames::Story_015_SchoolTransition}, Case{59.9, SceneNames::Story_015_SchoolTransition}})
        EXPECT_EQ(scenesDrawer->GetSceneName(c.time), c.expected) << c.time;
    // Checked before the two misses below, since each of those logs an error.
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
    // With no range after it, the end of the last scene belongs to nothing. Callers get NO_SCENE
    // and have to handle it, also for times before zero.
    EXPECT_EQ(scenesDrawer->GetSceneName(60.0), SceneDataDrawer::NO_SCENE);
    EXPECT_EQ(scenesDrawer->GetSceneName(-2.5), SceneDataDrawer::NO_SCENE);
    EXPECT_EQ(log.Messages(LogLevel::Error),
              (std::vector<std::string>{"No scenes saved on time 60", "No scenes saved on time -2.5"}));
}

TEST_F(Catalogue, StringToSceneNameTakesTheFirstNumberPart) {
    // The name is split at underscores and the first part that is a number decides. "Sub_7_060"
    // gives 7 and not 60, "Story_052_GrandfatherBasement" gives decimal 52, and "170" works
    // without any underscore.
    struct Case {
        const char* name;
        int32_t expected;
    };
    for (const Case& c : {Case{"Story_052_GrandfatherBasement", 52}, Case{"Story_010_TownSchool", 10},
                          Case{"Sub_7_060", 7}, Case{"170", 170}})
        EXPECT_EQ(static_cast<int32_t>(SceneDataDrawer::StringToSceneName(c.name)), c.expected) << c.name;
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
    EXPECT_EQ(SceneDataDrawer::StringToSceneName("MenuScene"), SceneDataDrawer::NO_SCENE);
    // "x1" contains a digit but is not a number as a whole, so it does not count, and the empty
    // part after the last underscore does not either.
    EXPECT_EQ(SceneDataDrawer::StringToSceneName("Story_x1_"), SceneDataDrawer::NO_SCENE);
    EXPECT_EQ(log.Messages(LogLevel::Error),
              (std::vector<std::string>{"Could not find SceneName for string MenuScene",
                                        "Could not find SceneName for string Story_x1_"}));
}

// Adds scenes with content to the catalogue fixture. Nothing is streamed here: tests build a scene
// and raise the load event themselves.
struct LoadedScenes : Catalogue {
    // A story scene as the streaming loads it: its first root object plays its timeline and holds
    // the initialiser below it.
    Engine::Scene* StoryScene(const std::string& name, bool withDirector = true) {
        Engine::Scene* scene = world.CreateScene(name, "scenes/" + name);
        Engine::GameObject* root = world.CreateGameObject(name, scene);
        if (withDirector) root->AddComponent<Engine::TimelinePlayer>()->playOnAwake = false;
        // Created before "Modules", so a search that also took inactive objects would meet this
        // initialiser first and the test would notice.
        Engine::GameObject* inactive = world.CreateGameObject("Disabled", nullptr, root->GetTransform());
        inactive->SetActive(false);
        inactive->AddComponent<SceneInitializer>();
        world.CreateGameObject("Modules", nullptr, root->GetTransform())->AddComponent<SceneInitializer>();
        return scene;
    }
};

TEST_F(LoadedScenes, LoadedScenesAreRecordedFromTheEventsOnceTheDrawerHasStarted) {
    Track("Story_010_TownSchool", {{0, 40}});
    Track("Story_015_SchoolTransition", {{40, 20}});
    scenesDrawer->CacheScenesTimes(&timeline);
    Engine::Scene* early = StoryScene("Story_015_SchoolTransition");
    // Raised before the first step. The drawer does not catch up on it later either: the lookup at
    // 45.5 below still finds this scene not loaded.
    ApplicationEvents::OnSceneLoaded.Raise(early);
    EXPECT_FALSE(scenesDrawer->IsSceneDataLoaded(SceneNames::Story_015_SchoolTransition))
        << "not listening before its first frame";
    world.Step();

    Engine::Scene* town = StoryScene("Story_010_TownSchool");
    ApplicationEvents::OnSceneLoaded.Raise(town);
    ASSERT_TRUE(scenesDrawer->IsSceneDataLoaded(SceneNames::Story_010_TownSchool));
    // The pointer is compared again further down, after the duplicate report, so the record has to
    // stay in place until the scene is unloaded.
    const SceneDataDrawer::SceneData* data = scenesDrawer->GetSceneData(SceneNames::Story_010_TownSchool);
    ASSERT_NE(data, nullptr);
    Engine::GameObject* root = town->GetRootGameObjects()[0];
    EXPECT_EQ(data->sceneName, SceneNames::Story_010_TownSchool);
    EXPECT_EQ(data->sceneRoot.Get(), root);
    EXPECT_EQ(data->sceneDirector.Get(), root->GetComponent<Engine::TimelinePlayer>());
    EXPECT_EQ(scenesDrawer->GetSceneDirector(SceneNames::Story_010_TownSchool), data->sceneDirector.Get());
    ASSERT_NE(data->sceneInitializer.Get(), nullptr);
    EXPECT_EQ(data->sceneInitializer->GetGameObject()->GetName(), "Modules") << "active objects only";
    // The record carries the range cached from the track, 0 plus 40, which is why the times were
    // cached before the event was raised.
    EXPECT_EQ(data->sceneTimes.endTime, 40.0);
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);

    // Reported twice: the first record stays.
    Engine::Scene* again = StoryScene("Story_010_TownSchool");
    // The second scene has the same name but another root object, so comparing the root below
    // tells which of the two was kept.
    ApplicationEvents::OnSceneLoaded.Raise(again);
    EXPECT_EQ(log.Messages(LogLevel::Error),
              std::vector<std::string>{"Trying to add a scene twice to the ScenesDataDrawer: Story_010_TownSchool"});
    EXPECT_EQ(scenesDrawer->GetSceneData(SceneNames::Story_010_TownSchool)->sceneRoot.Get(), root);

    // By time: loaded, not loaded, nothing there.
    EXPECT_EQ(scenesDrawer->GetSceneData(10.0), scenesDrawer->GetSceneData(SceneNames::Story_010_TownSchool));
    log.Clear();
    // 45.5 falls in the transition's range of 40 to 60, so the time maps to a scene, but that
    // scene has no record. The error names the scene along with the time.
    EXPECT_EQ(scenesDrawer->GetSceneData(45.5), nullptr);
    EXPECT_EQ(log.Messages(LogLevel::Error),
              std::vector<std::string>{"Scene Story_015_SchoolTransition is not loaded. Time 45.5"});
    // The story's clock plus the offset: ahead of the clock, across the end of the town scene.
    MasterTimelineSource::Install(nullptr, [] { return 39.5; });
    // 39.5 plus 0.25 is 39.75, still inside the school's range. The offset of 1.0 below gives
    // 40.5, which is past the boundary at 40.
    EXPECT_EQ(scenesDrawer->GetCurrentSceneData(0.25f), data);
    log.Clear();
    EXPECT_EQ(scenesDrawer->GetCurrentSceneData(1.0f), nullptr);
    EXPECT_EQ(log.Messages(LogLevel::Error),
              std::vector<std::string>{"Scene Story_015_SchoolTransition is not loaded. Time 40.5"});

    // The unload event carries the scene name where the load event carries a scene pointer. The
    // record goes with it, so data is not read after this line.
    ApplicationEvents::onSceneUnloaded.Raise(SceneNames::Story_010_TownSchool);
    EXPECT_FALSE(scenesDrawer->IsSceneDataLoaded(SceneNames::Story_010_TownSchool));
    log.Clear();
    ApplicationEvents::onSceneUnloaded.Raise(SceneNames::Story_010_TownSchool);
    EXPECT_EQ(scenesDrawer->GetSceneData(SceneNames::Story_010_TownSchool), nullptr);
    EXPECT_EQ(
        log.Messages(LogLevel::Error),
        (std::vector<std::string>{"Trying to remove an unloaded scene to the ScenesDataDrawer: Story_010_TownSchool",
                                  "Trying to get an unloaded scene from the ScenesDataDrawer: Story_010_TownSchool"}));

    // Destroyed: it stops listening and is no longer the registry.
    EXPECT_EQ(ISceneRegistry::Instance(), scenesDrawer);
    // Nothing may go through scenesDrawer after this. The events are static, so a listener left
    // behind would be called on a destroyed drawer by whatever raises them next.
    world.DestroyImmediate(scenesDrawer);
    EXPECT_EQ(ISceneRegistry::Instance(), nullptr);
    EXPECT_EQ(SceneDataDrawer::Instance(), nullptr);
    EXPECT_EQ(ApplicationEvents::OnSceneLoaded.Count(), 0u);
}

TEST_F(LoadedScenes, MissingDirectorOrRootIsReported) {
    world.Step();
    // A scene without a player is reported but still recorded, so its sceneDirector can be null
    // and users of the record have to allow for that.
    ApplicationEvents::OnSceneLoaded.Raise(StoryScene("Story_020_Lake", false));
    EXPECT_EQ(log.Messages(LogLevel::Error), std::vector<std::string>{"Scene director is null for Story_020_Lake"});
    EXPECT_TRUE(scenesDrawer->IsSceneDataLoaded(SceneNames::Story_020_Lake));
    log.Clear();
    // This scene has no root object at all, which is reported with a message of its own.
    ApplicationEvents::OnSceneLoaded.Raise(world.CreateScene("Story_030_TotoHouse"));
    EXPECT_EQ(log.Messages(LogLevel::Error), std::vector<std::string>{"Scene root is null for Story_030_TotoHouse"});
    scenesDrawer->ClearSceneData();
    EXPECT_FALSE(scenesDrawer->IsSceneDataLoaded(SceneNames::Story_020_Lake));
}

TEST_F(Catalogue, TheCursorWalksTheCachedScenes) {
    Representation("010_TownSchool", SceneNames::Story_010_TownSchool);
    Representation("020_Lake", SceneNames::Story_020_Lake);
    Representation("030_TotoHouse", SceneNames::Story_030_TotoHouse);
    // The three clips share the same range, so the order the cursor walks can't come from the
    // times; it comes from the order of the tracks.
    for (const char* t : {"Story_010_TownSchool", "Story_020_Lake", "Story_030_TotoHouse"}) Track(t, {{0, 1}});
    episodeDrawer->CacheScenes(&timeline);
    // The tracker is not handed a drawer and gets the cached scenes by itself, so the caching has
    // to be done before its list is first read.
    SceneTracker tracker;
    ASSERT_EQ(tracker.Scenes().size(), 3u);
    auto name = [](const SceneRepresentation* r) { return r ? r->GetName() : std::string("none"); };
    tracker.SetCurrentSceneIndex(0);
    EXPECT_EQ(name(tracker.PreviousScene()), "none");
    EXPECT_EQ(name(tracker.CurrentScene()), "010_TownSchool");
    EXPECT_EQ(name(tracker.NextScene()), "020_Lake");
    tracker.SetCurrentScene(SceneNames::Story_030_TotoHouse);
    EXPECT_EQ(tracker.CurrentSceneIndex(), 2);
    EXPECT_EQ(name(tracker.PreviousScene()), "020_Lake");
    EXPECT_EQ(name(tracker.NextScene()), "none");
    // An index outside the list is accepted as it is. The list has three entries, so index 7 makes
    // the current scene null instead of being clamped.
    tracker.SetCurrentSceneIndex(7);
    EXPECT_EQ(name(tracker.CurrentScene()), "none");
    // An unknown scene logs an error and leaves the index alone, here at the 7 set before.
    tracker.SetCurrentScene(SceneNames::Story_090_Crime);
    EXPECT_EQ(tracker.CurrentSceneIndex(), 7) << "kept";
    EXPECT_EQ(log.Messages(LogLevel::Error),
              std::vector<std::string>{"Couldnt set scene index for scene name Story_090_Crime"});

    // The list is kept until Reset, then taken again.
    Track("Story_100_TotoShadow", {{0, 1}});
    Representation("100_TotoShadow", SceneNames::Story_100_TotoShadow);
    episodeDrawer->CacheScenes(&timeline);
    EXPECT_EQ(tracker.Scenes().size(), 3u);
    // Reset() refreshes the list but not the index: with four entries, 7 is still out of range and
    // has to be set anew by the caller.
    tracker.Reset();
    EXPECT_EQ(tracker.Scenes().size(), 4u);
    EXPECT_EQ(tracker.CurrentSceneIndex(), 7) << "indices stay";
}

TEST_F(Catalogue, LowQualityTakesTheLowSceneOnlyWhenThereIsOne) {
    SceneRepresentation* town = Representation("010_TownSchool", SceneNames::Story_010_TownSchool);
    EXPECT_EQ(town->Scene(), town->scene.Get());
    EXPECT_EQ(town->ToString(), "Story_010_TownSchool");
    // Low quality holds from here on. Without a low scene the description falls back to the normal
    // one, so Scene() does not become null for lack of a low variant.
    StreamingTest::LowQuality low(world);
    EXPECT_EQ(town->Scene(), town->scene.Get()) << "no sceneLow: scene";
    auto* lowScene = Own<SceneStub>("Scene_010_Low");
    town->sceneLow = lowScene;
    EXPECT_EQ(town->Scene(), lowScene);
}

TEST_F(Catalogue, WithoutAMasterTimelineTheCachesReportItAndFromTheSourceTheyUseIt) {
    Representation("010_TownSchool", SceneNames::Story_010_TownSchool);
    // The overloads without an argument ask MasterTimelineSource for the timeline. With none to be
    // had, each call logs one error and the order stays empty.
    episodeDrawer->CacheScenes();
    scenesDrawer->CacheScenesTimes();
    EXPECT_EQ(log.Count(LogLevel::Error), 2u);
    EXPECT_TRUE(episodeDrawer->Scenes().empty());
    Track("Story_010_TownSchool", {{5, 10}});
    // The first function supplies the timeline and the second the story's clock. The first
    // captures the fixture, so it may be called just as long as this test lives.
    MasterTimelineSource::Install([this] { return &timeline; }, [] { return 0.0; });
    episodeDrawer->CacheScenes();
    scenesDrawer->CacheScenesTimes();
    EXPECT_EQ(Order(), std::vector<std::string>{"010_TownSchool"});
    EXPECT_EQ(scenesDrawer->GetSceneTimes(SceneNames::Story_010_TownSchool)->startTime, 5.0);
}

}  // namespace
