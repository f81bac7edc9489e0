// Scene loading: addressable scenes, the scene manager's list and bulk unload, and sub-scenes wired
// into their story scene's timeline.
#include <gtest/gtest.h>

#include "content/loading/AddressableScene.h"
#include "content/loading/SceneManager.h"
#include "content/loading/SubSceneLoader.h"
#include "platform/assets/SceneHandle.h"
#include "platform/sequencer/TimelinePlayer.h"
#include "tests/content/StreamingTestKit.h"

using namespace Velmora;
using namespace Velmora::SceneManagment;
using Engine::LogLevel;
using StreamingTest::StreamingFixture;

namespace {

// Shared setup for the tests below. Each test starts with the content files written, the streaming
// kit opened and one scene, Boot, already in the world.
struct SceneLoading : StreamingFixture {
    // Owns the scene objects for the whole test. Holding them through unique_ptr keeps the raw
    // pointers returned by Scene() valid when the vector grows.
    std::vector<std::unique_ptr<AddressableScene>> scenes;

    void SetUp() override {
        StreamingFixture::SetUp();
        episode.Write("scenes/Boot.scene.json", R"({"objects": [{"name": "Boot"}]})");
        // Both story scenes get two root objects, their own name and Props, which is where the
        // "with 2 roots" text checked later comes from.
        for (const char* name : {"Story_010_TownSchool", "Story_020_Lake"})
            episode.Write(std::string("scenes/") + name + ".scene.json",
                          std::string(R"({"objects": [{"name": ")") + name + R"("}, {"name": "Props"}]})");
        // A story scene whose timeline has nested-player tracks, and the sub-scenes it may load.
        episode.Write("timelines/Story.timeline.json", R"({"type": "TimelineAsset", "tracks": [
          {"type": "NestedPlayerTrack", "name": "Story Intro", "clips": [{"start": 0, "duration": 5,
            "asset": {"type": "NestedPlayerClip", "sourceGameObject": {"exposedName": "intro"}}}]},
          {"type": "TrackAsset", "name": "Camera"},
          {"type": "NestedPlayerTrack", "name": "Lights 060", "clips": [
            {"start": 0, "duration": 5, "asset": {"type": "NestedPlayerClip", "sourceGameObject": {"exposedName": "lightsA"}}},
            {"start": 5, "duration": 5, "asset": {"type": "NestedPlayerClip", "sourceGameObject": {"exposedName": "lightsB"}}}]},
          {"type": "TrackAsset", "name": "Sky"}]})");
        episode.Write("timelines/Sub.timeline.json",
                      R"({"type": "TimelineAsset", "fixedDuration": 10, "durationMode": "FixedLength"})");
        // Two sub-scenes share this JSON and differ only in file name, so any difference in how
        // they link to a story timeline must come from the name. SubRoot carries the timeline
        // player and does not start by itself.
        const char* subScene = R"({"objects": [{"name": "SubRoot", "components": [
            {"type": "TimelinePlayer", "timeline": {"asset": "timelines/Sub"}, "playOnAwake": false}]}]})";
        episode.Write("scenes/Story_060_Lights.scene.json", subScene);
        episode.Write("scenes/Extra_Bits.scene.json", subScene);
        episode.Write("scenes/NoPlayer_Bits.scene.json", R"({"objects": [{"name": "Plain"}]})");
        Open(2);
        // Boot is created directly in the world, not through SceneManager, so bulk unloads leave
        // it alone and it stays first in the Loaded() lists.
        world.CreateScene("Boot", "scenes/Boot");
    }

    AddressableScene* Scene(const std::string& name) {
        // Only prepares the scene object: nothing is loaded, and the key is not checked against
        // the written files. A test can therefore pass a name with no file behind it to provoke a
        // failed load.
        scenes.push_back(std::make_unique<AddressableScene>());
        scenes.back()->Setup(name, Engine::AddressableKey{"scenes/" + name});
        return scenes.back().get();
    }
    std::vector<std::string> Loaded() const {
        std::vector<std::string> out;
        for (const Engine::SceneHandle& s : Engine::SceneHandle::Loaded(world)) out.push_back(s.Name());
        return out;
    }
    // A story scene built in code whose first root object plays timelines/Story, with a sub-scene
    // loader on a second object.
    SubSceneLoader* StoryWithSubScene(const std::string& subSceneKey, Engine::TimelinePlayer** story = nullptr) {
        Engine::Scene* scene = world.CreateScene("Story_060_InvisibleWorld", "scenes/Story_060_InvisibleWorld");
        Engine::GameObject* root = world.CreateGameObject("Director", scene);
        auto* player = root->AddComponent<Engine::TimelinePlayer>();
        // With automatic play off, the player has no graph until something builds one. The
        // sub-scene tests rely on this: a non-null graph later shows that the loader rebuilt the
        // timeline.
        player->playOnAwake = false;
        player->SetTimeline(database->Load<Engine::TimelineAsset>("timelines/Story"));
        if (story) *story = player;
        Engine::GameObject* holder = world.CreateGameObject("SubScenes", scene);
        auto* loader = holder->AddComponent<SubSceneLoader>();
        // The key is set after AddComponent has returned, so the loader has to read it on a later
        // frame. Tests must step the world at least once before expecting a load or an error.
        loader->assetsToLoad = Engine::AddressableKey{subSceneKey};
        return loader;
    }
};

TEST_F(SceneLoading, AddressableSceneLoadsAdditivelyAndUnloadsThroughItsHandle) {
    AddressableScene* town = Scene("Story_010_TownSchool");
    EXPECT_EQ(town->GetName(), "Story_010_TownSchool");
    std::vector<std::string> seen;
    town->LoadAsync(Engine::LoadSceneMode::Additive, [&](Engine::Scene* s) {
        ASSERT_NE(s, nullptr);
        seen.push_back("loaded " + s->GetName() + " with " + std::to_string(s->RootCount()) + " roots");
    });
    // An additive load takes two steps. After the first, neither the callback nor isLoaded may
    // have changed.
    Steps(1);
    EXPECT_TRUE(seen.empty());
    EXPECT_FALSE(town->isLoaded);
    Steps(1);
    EXPECT_EQ(seen, std::vector<std::string>{"loaded Story_010_TownSchool with 2 roots"});
    EXPECT_TRUE(town->isLoaded);
    EXPECT_TRUE(town->op.IsValid());
    EXPECT_EQ(Loaded(), (std::vector<std::string>{"Boot", "Story_010_TownSchool"}));

    // A load request on a loaded scene is refused with a warning and its callback is dropped. The
    // size check after the unload request would show 2 if "second load" had been recorded.
    town->LoadAsync(Engine::LoadSceneMode::Additive, [&](Engine::Scene*) { seen.push_back("second load"); });
    EXPECT_EQ(log.Messages(LogLevel::Warning),
              std::vector<std::string>{"Trying to load a scene that's already loaded: Story_010_TownSchool"});

    // A copy of the load handle, taken before the unload, so that its validity can still be tested
    // once the scene has let go of its own.
    const Engine::SceneLoadHandle load = town->op;
    town->UnloadAsync([&] { seen.push_back("unloaded"); });
    // Unloading also has two stages: the scene leaves the world in the first step, and the
    // callback and the isLoaded change are seen after the second.
    Steps(1);
    EXPECT_EQ(Loaded(), std::vector<std::string>{"Boot"}) << "gone at the end of the frame it was asked in";
    EXPECT_EQ(seen.size(), 1u);
    Steps(1);
    EXPECT_EQ(seen.back(), "unloaded");
    EXPECT_FALSE(town->isLoaded);
    EXPECT_FALSE(load.IsValid()) << "the handle is released with the unload";

    town->UnloadAsync([&] { seen.push_back("second unload"); });
    EXPECT_EQ(log.Messages(LogLevel::Warning).back(),
              "Trying to unload a scene that's not loaded: Story_010_TownSchool");
    // Four steps are more than a load or an unload needs here, so a late callback from a refused
    // request would show up. Only the "loaded" and "unloaded" entries may remain.
    Steps(4);
    EXPECT_EQ(seen.size(), 2u) << "refused requests never complete";
}

// Story scenes load at priority 100: of the loads that complete in one frame, those of higher
// priority come first, then theirs, then those of lower priority.
TEST_F(SceneLoading, AStorySceneLoadsAtPriorityOneHundred) {
    std::vector<std::string> order;
    auto load = [&](const char* key, int priority) {
        Engine::Addressables::LoadSceneAsync(key, Engine::LoadSceneMode::Additive, true, priority)
            .Completed([&order](const Engine::SceneLoadHandle& h) { order.push_back(h.Result().Scene().Name()); });
    };
    // The requests are issued at 99, then the story scene's own priority, then 101, and must
    // complete in the reverse order. Completion in request order would therefore fail, and so
    // would a story priority of 99 or lower, or of 101 or higher, if ties keep request order.
    load("scenes/Extra_Bits", 99);
    Scene("Story_010_TownSchool")->LoadAsync(Engine::LoadSceneMode::Additive, [&](Engine::Scene* s) {
        order.push_back(s->GetName());
    });
    load("scenes/NoPlayer_Bits", 101);
    Steps(2);
    EXPECT_EQ(order, (std::vector<std::string>{"NoPlayer_Bits", "Story_010_TownSchool", "Extra_Bits"}));
}

TEST_F(SceneLoading, SynchronousFormsAreNotSupported) {
    AddressableScene* town = Scene("Story_010_TownSchool");
    // The synchronous calls only log an error each. Load returns null and the world still holds
    // just Boot afterwards.
    EXPECT_EQ(town->Load(Engine::LoadSceneMode::Additive), nullptr);
    town->Unload();
    EXPECT_EQ(log.Count(LogLevel::Error), 2u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "AddressableScene.Load is not implemented"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "AddressableScene.Unload is not implemented"));
    EXPECT_EQ(Loaded(), std::vector<std::string>{"Boot"});
}

TEST_F(SceneLoading, AFailedSceneLoadStillCompletesSoTheFlowGoesOn) {
    AddressableScene* lost = Scene("Story_999_Nowhere");
    int loads = 0, unloads = 0;
    // A load that fails still runs its callback, once and with a null scene, so callers waiting on
    // it are not stuck but must check the pointer.
    SceneManager::LoadSceneAsync(lost, Engine::LoadSceneMode::Additive, [&](Engine::Scene* s) {
        ++loads;
        EXPECT_EQ(s, nullptr);
    });
    Steps(2);
    EXPECT_EQ(loads, 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Addressables: the load of 'scenes/Story_999_Nowhere' failed"));
    // A failed load must not block the bulk unload: the finish callback has run once after one
    // step, and the list ends up empty.
    SceneManager::UnloadAllScenes([&] { ++unloads; });
    Steps(1);
    EXPECT_EQ(unloads, 1);
    EXPECT_TRUE(SceneManager::LoadedScenes().empty());
}

TEST_F(SceneLoading, UnloadAllScenesAsksEveryLoadedSceneAtOnceAndFinishesOnce) {
    AddressableScene* town = Scene("Story_010_TownSchool");
    AddressableScene* lake = Scene("Story_020_Lake");
    // The completion callback is optional; null is accepted here. The list checked below keeps the
    // scenes in the order they were requested.
    SceneManager::LoadSceneAsync(town, Engine::LoadSceneMode::Additive, nullptr);
    SceneManager::LoadSceneAsync(lake, Engine::LoadSceneMode::Additive, nullptr);
    Steps(2);
    ASSERT_EQ(SceneManager::LoadedScenes().size(), 2u);
    EXPECT_EQ(SceneManager::LoadedScenes()[0].Get(), town);
    EXPECT_EQ(SceneManager::LoadedScenes()[1].Get(), lake);

    int finished = 0;
    SceneManager::UnloadAllScenes([&] { ++finished; });
    EXPECT_EQ(addressables->PendingCount(), 2u) << "both unloads asked before either completes";
    EXPECT_EQ(finished, 0);
    Steps(1);
    EXPECT_EQ(Loaded(), std::vector<std::string>{"Boot"}) << "both went at the same frame end";
    EXPECT_EQ(finished, 0);
    Steps(1);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(SceneManager::UnloadedScenesCount(), 2);
    EXPECT_TRUE(SceneManager::LoadedScenes().empty());
    // Extra steps, to catch a finish callback that fires once per scene instead of once for the
    // whole batch.
    Steps(3);
    EXPECT_EQ(finished, 1);

    SceneManager::UnloadAllScenes([&] { ++finished; });
    EXPECT_EQ(finished, 2) << "nothing loaded: at once";
}

// A scene whose loads and unloads complete inside the call (as they do when no addressable system
// runs).
struct ImmediateScene : BaseScene {
    std::string Name() const override { return GetName(); }
    Engine::Scene* Load(Engine::LoadSceneMode) override { return nullptr; }
    void Unload() override {}
    void LoadAsync(Engine::LoadSceneMode, std::function<void(Engine::Scene*)> onFinish) override {
        // Passes null although the request counts as done. The manager still has to list the
        // scene, as the size check in the next test asserts.
        if (onFinish) onFinish(nullptr);
    }
    void UnloadAsync(std::function<void()> onFinish) override {
        ++unloads;
        if (onFinish) onFinish();
    }
    int unloads = 0;
};

TEST_F(SceneLoading, UnloadAllScenesFinishesOnceWhenUnloadsCompleteInsideTheCall) {
    // Completions arrive while UnloadAllScenes is still making its requests. With one scene the
    // first completion is also the last; with two, the first arrives before the second scene has
    // been asked. In both cases the finish callback must run exactly once and each scene be
    // unloaded once.
    for (int loaded : {1, 2}) {
        SCOPED_TRACE(loaded);
        std::vector<std::unique_ptr<ImmediateScene>> immediate;
        for (int i = 0; i < loaded; ++i) {
            immediate.push_back(std::make_unique<ImmediateScene>());
            SceneManager::LoadSceneAsync(immediate.back().get(), Engine::LoadSceneMode::Additive, nullptr);
        }
        ASSERT_EQ(SceneManager::LoadedScenes().size(), static_cast<size_t>(loaded));
        int finished = 0;
        SceneManager::UnloadAllScenes([&] { ++finished; });
        EXPECT_EQ(finished, 1);
        for (const auto& scene : immediate) EXPECT_EQ(scene->unloads, 1);
        // The scene objects are destroyed at the end of each pass, so the list must be empty by
        // then, and the next pass then counts only its own scenes.
        EXPECT_TRUE(SceneManager::LoadedScenes().empty());
    }
}

TEST_F(SceneLoading, UnloadingOneSceneRemovesItFromTheList) {
    AddressableScene* town = Scene("Story_010_TownSchool");
    AddressableScene* lake = Scene("Story_020_Lake");
    SceneManager::LoadSceneAsync(town, Engine::LoadSceneMode::Additive, nullptr);
    SceneManager::LoadSceneAsync(lake, Engine::LoadSceneMode::Additive, nullptr);
    Steps(2);
    int finished = 0;
    // Only town is removed, so lake moves from index 1 to index 0 of the list.
    SceneManager::UnloadSceneAsync(town, [&] { ++finished; });
    Steps(2);
    EXPECT_EQ(finished, 1);
    ASSERT_EQ(SceneManager::LoadedScenes().size(), 1u);
    EXPECT_EQ(SceneManager::LoadedScenes()[0].Get(), lake);
    // A null scene is reported as an error and the call returns normally.
    SceneManager::LoadSceneAsync(nullptr, Engine::LoadSceneMode::Additive, nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Trying to load a null scene"));
}

TEST_F(SceneLoading, SubSceneLinksToTheLastRootTrackNamingAnyPartOfItsName) {
    Engine::TimelinePlayer* story = nullptr;
    // Story_060_Lights has the parts Story, 060 and Lights. Of the root tracks, "Story Intro"
    // matches the first part and "Lights 060" the other two, while Camera and Sky match none. The
    // later match wins, so the clips of "Lights 060" are linked.
    SubSceneLoader* loader = StoryWithSubScene("scenes/Story_060_Lights", &story);
    EXPECT_EQ(story->GetGraph(), nullptr);
    Steps(3);  // first frame starts the load; two frames later it completes
    ASSERT_TRUE(loader->sceneLoadedOperation.IsValid());
    EXPECT_EQ(loader->rootScene.Name(), "Story_060_InvisibleWorld");
    ASSERT_TRUE(loader->loadedScene.IsLoaded());
    EXPECT_EQ(loader->loadedScene.Name(), "Story_060_Lights");
    Engine::GameObject* subRoot = loader->loadedScene.GetRootGameObjects()[0];
    // Set by GetReferenceValue to tell whether the name is bound at all. Both clips of the chosen
    // track must resolve to the sub-scene's root, and the clip of the earlier matching track must
    // stay unbound.
    bool found = false;
    // "Story Intro" contains "story" too, but "Lights 060" is the last matching root track.
    EXPECT_EQ(story->GetReferenceValue("lightsA", found), subRoot);
    EXPECT_TRUE(found);
    EXPECT_EQ(story->GetReferenceValue("lightsB", found), subRoot);
    story->GetReferenceValue("intro", found);
    EXPECT_FALSE(found);
    EXPECT_NE(story->GetGraph(), nullptr) << "the graph was rebuilt";
}

TEST_F(SceneLoading, SubSceneWithoutAMatchingTrackOnlyRebuildsTheStoryTimeline) {
    // Neither name shares a part with a root track, so no reference may be bound. Extra_Bits has a
    // timeline player and still causes a rebuild; NoPlayer_Bits has none and leaves the graph
    // null.
    for (const char* key : {"scenes/Extra_Bits", "scenes/NoPlayer_Bits"}) {
        SCOPED_TRACE(key);
        Engine::TimelinePlayer* story = nullptr;
        SubSceneLoader* loader = StoryWithSubScene(key, &story);
        Steps(3);
        ASSERT_TRUE(loader->loadedScene.IsLoaded());
        for (const char* reference : {"intro", "lightsA", "lightsB"}) {
            bool found = false;
            story->GetReferenceValue(reference, found);
            EXPECT_FALSE(found) << reference;
        }
        // A sub-scene without a timeline player stops before the story timeline is touched.
        EXPECT_EQ(story->GetGraph() != nullptr, std::string(key) == "scenes/Extra_Bits");
    }
    // A sub-scene with no matching track or no player is a normal case, not an error.
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(SceneLoading, SubSceneIsUnloadedWithItsStoryScene) {
    SubSceneLoader* loader = StoryWithSubScene("scenes/Story_060_Lights");
    Steps(3);
    // Copied because the loader is destroyed along with its story scene in the next step, and must
    // not be read after that.
    Engine::SceneHandle sub = loader->loadedScene;
    ASSERT_TRUE(sub.IsLoaded());
    world.RequestUnload(loader->rootScene.Get());
    Steps(1);  // the story scene goes; its loader asks for the sub-scene's unload
    EXPECT_TRUE(sub.IsLoaded());
    // The sub-scene goes one frame after its story scene. The step after this one lets the unload
    // operation finish, which is when the pending count and the reference count are expected to be
    // zero.
    Steps(1);
    EXPECT_FALSE(sub.IsValid());
    Steps(1);
    EXPECT_EQ(addressables->PendingCount(), 0u);
    EXPECT_EQ(addressables->ReferenceCount("scenes/Story_060_Lights"), 0) << "released with the unload";
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(SceneLoading, SubSceneMessagesForAMissingReferenceAndAnUnfinishedLoad) {
    SubSceneLoader* empty = StoryWithSubScene("");
    Steps(1);
    EXPECT_EQ(log.Messages(LogLevel::Error), std::vector<std::string>{"The provided assetsToLoad is empty"});
    // Destroying a loader that never started a load must not add the "was never loaded" error on
    // top of the first one.
    world.DestroyImmediate(empty->GetGameObject());
    EXPECT_EQ(log.Count(LogLevel::Error), 1u) << "reported once";

    log.Clear();
    SubSceneLoader* early = StoryWithSubScene("scenes/Story_060_Lights");
    Steps(1);  // the load has started, not completed
    // Destroys the loader between the start and the completion of its load, so there is no loaded
    // scene to unload yet. The error names the sub-scene by the last segment of its key.
    world.DestroyImmediate(early->GetGameObject());
    EXPECT_EQ(log.Messages(LogLevel::Error),
              std::vector<std::string>{
                  "The subscene Story_060_Lights in the Story_060_InvisibleWorld scene, was never loaded"});
    // Destroying the loader does not cancel the load. It completes within the two remaining steps,
    // and the sub-scene is then in the world exactly once, with no loader left to unload it.
    Steps(2);
    const std::vector<std::string> loaded = Loaded();
    EXPECT_EQ(std::count(loaded.begin(), loaded.end(), "Story_060_Lights"), 1) << "it loads anyway and stays";
}

}  // namespace
