// The bundled episode's streamed content: its episode data, scene descriptions, packs, sound package
// and story scenes load and stream without a message.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/RunSession.h"
#include "content/AssetManager.h"
#include "content/SoundPackagesLoader.h"
#include "content/catalogue/EpisodeData.h"
#include "content/catalogue/EpisodeDataDrawer.h"
#include "content/catalogue/SceneDataDrawer.h"
#include "content/loading/AddressableScene.h"
#include "content/loading/SceneManager.h"
#include "platform/assets/Addressables.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/base/Log.h"
#include "platform/scene/World.h"
#include "platform/sequencer/TimelineAsset.h"
#include "platform/sequencer/TimelinePlayer.h"
#include "platform/sound/SoundEngine.h"

using namespace Velmora;
using namespace Velmora::AssetManagement;
using namespace Velmora::SceneManagment;
using Engine::LogLevel;

namespace {

// Runs the shipped episode through a real session and holds it to a silent log. The first test
// checks the episode data against ALL_SCENE_NAMES, the second feeds the master timeline to the two
// catalogue drawers, and the third streams the packs and scenes and unloads them again. Loading
// calls return before their work is done, so the streaming test steps the world until its
// callbacks have counted up. The log is declared ahead of the session, so it also records what the
// session reports while it is being built and outlives it.
struct BundledEpisode : ::testing::Test {
    Engine::CaptureSink log;
    App::RunSession session{App::RunServices{std::filesystem::path(VELMORA_SOURCE_DIR) / "episodes/ep01",
                                             1.0 / 72.0,
                                             {Engine::LoadLatency::Deterministic, 2, 1}}};
    // These references are initialised from the session, so they have to stay below it in the
    // declaration order.
    Engine::AssetDatabase& database = session.Assets();
    Engine::Sound::SoundEngine& sound = session.Sound();
    Engine::World& world = session.World();

    EpisodeData* Episode() { return database.Load<EpisodeData>("assets/Episode01"); }
};

TEST_F(BundledEpisode, SixteenDescriptionsInStoryOrderEachWithASceneAndAPack) {
    EpisodeData* episode = Episode();
    ASSERT_NE(episode, nullptr);
    // Fatal on purpose: the loop below indexes the descriptions by position in ALL_SCENE_NAMES and
    // would run past the end of a shorter list.
    ASSERT_EQ(episode->sceneRepresentations.size(), ALL_SCENE_NAMES.size());
    EXPECT_EQ(episode->scenes, std::vector<SceneNames>(ALL_SCENE_NAMES.begin(), ALL_SCENE_NAMES.end()));
    for (size_t i = 0; i < ALL_SCENE_NAMES.size(); ++i) {
        const SceneRepresentation* r = episode->sceneRepresentations[i].Get();
        ASSERT_NE(r, nullptr) << i;
        const std::string name = ToString(ALL_SCENE_NAMES[i]);
        EXPECT_EQ(r->SceneName(), ALL_SCENE_NAMES[i]);
        // "Story_010_TownSchool" is described by "010_TownSchool".
        EXPECT_EQ(r->GetName(), name.substr(6)) << name;
        // The description holds its scene through a base type. The cast shows that the streamed
        // kind was authored, since the key checked below exists on that kind.
        const auto* scene = dynamic_cast<const AddressableScene*>(r->scene.Get());
        ASSERT_NE(scene, nullptr) << name;
        EXPECT_EQ(scene->sceneName, name);
        EXPECT_EQ(scene->sceneAssetReference.key, "scenes/" + name);
        ASSERT_NE(r->SceneAssetPack(), nullptr) << name;
        EXPECT_GE(r->SceneAssetPack()->AssetCount(), 2) << name;
    }
    EXPECT_EQ(log.Count(LogLevel::Error) + log.Count(LogLevel::Warning), 0u);
}

TEST_F(BundledEpisode, TheMasterTimelineOrdersAllSixteenScenes) {
    Engine::GameObject* catalogue = world.CreateGameObject("SceneCatalogue");
    auto* drawer = catalogue->AddComponent<EpisodeDataDrawer>();
    drawer->episodeData = Episode();
    auto* times = catalogue->AddComponent<SceneDataDrawer>();
    const auto* master = database.Load<Engine::TimelineAsset>("timelines/MasterTimeline");
    ASSERT_NE(master, nullptr);
    // The timeline is passed in directly, so neither cache depends on an installed
    // MasterTimelineSource here.
    drawer->CacheScenes(master);
    times->CacheScenesTimes(master);
    ASSERT_EQ(drawer->Scenes().size(), ALL_SCENE_NAMES.size());
    for (size_t i = 0; i < ALL_SCENE_NAMES.size(); ++i) EXPECT_EQ(drawer->Scenes()[i]->SceneName(), ALL_SCENE_NAMES[i]);
    EXPECT_EQ(times->scenesTimes.Size(), ALL_SCENE_NAMES.size());
    EXPECT_EQ(log.Count(LogLevel::Error) + log.Count(LogLevel::Warning), 0u);
}

TEST_F(BundledEpisode, EveryPackAndEverySceneStreamsWithoutAMessage) {
    Engine::GameObject* loaderObject = world.CreateGameObject("SoundPackagesLoader");
    loaderObject->SetActive(false);
    auto* loader = loaderObject->AddComponent<SoundPackagesLoader>();
    loader->packagesToLoad = {"Nimbrel_Ep01.pck"};
    loader->LoadPackages();
    ASSERT_TRUE(sound.IsInitialized());
    ASSERT_FALSE(log.Contains(LogLevel::Error, ""));

    auto* global = database.Load<AssetPack>("assets/Packs/GlobalAssets");
    ASSERT_NE(global, nullptr);
    // The flag is what spares this pack in UnloadAllAssetPacksExceptGlobal further down, where the
    // count of two remaining banks relies on it.
    global->SetIsGlobalAsset(true);
    // Counts finished packs, not scenes: one global pack plus sixteen scene packs gives the 17
    // awaited below. The callbacks capture it by reference, so the stepping has to happen inside
    // this test.
    int finished = 0;
    AssetManager::LoadAssetPack(global, LoadType::AllAtOnce, [&] { ++finished; });
    for (const auto& r : Episode()->sceneRepresentations) {
        AssetManager::LoadAssetPack(r->SceneAssetPack(), LoadType::OneByOne, [&] { ++finished; });
        SceneManager::LoadSceneAsync(r->Scene(), Engine::LoadSceneMode::Additive, [&](Engine::Scene* scene) {
            // A fatal assertion inside the callback leaves just the callback, so the remaining
            // scenes are still requested and checked.
            ASSERT_NE(scene, nullptr);
            // The scene's own player is on its first root object.
            ASSERT_FALSE(scene->GetRootGameObjects().empty());
            EXPECT_EQ(scene->GetRootGameObjects()[0]->GetName(), scene->GetName());
            auto* player = scene->GetRootGameObjects()[0]->GetComponent<Engine::TimelinePlayer>();
            ASSERT_NE(player, nullptr) << scene->GetName();
            EXPECT_EQ(player->GetTimeline()->GetKey(), "timelines/" + scene->GetName());
        });
    }
    // The limit of 400 frames turns a pack that never finishes into a failed count below instead
    // of an endless loop.
    for (int i = 0; i < 400 && finished < 17; ++i) world.Step();  // packs stream one asset at a time
    EXPECT_EQ(finished, 17);
    // Scene callbacks do not take part in the loop's exit condition, so this also expects the
    // scenes to be in by the time the last pack is.
    EXPECT_EQ(SceneManager::LoadedScenes().size(), ALL_SCENE_NAMES.size());
    EXPECT_EQ(sound.LoadedBanks().size(), 1u + 1u + ALL_SCENE_NAMES.size())
        << "Init, the global bank and one per scene";
    EXPECT_EQ(log.Count(LogLevel::Error) + log.Count(LogLevel::Warning), 0u)
        << (log.Records().empty() ? "" : log.Records().back().message);

    // Goes up once for the scenes and once for the packs, hence the 2 in the loop and in the check
    // after it.
    int unloaded = 0;
    SceneManager::UnloadAllScenes([&] { ++unloaded; });
    AssetManager::UnloadAllAssetPacksExceptGlobal([&] { ++unloaded; });
    for (int i = 0; i < 100 && unloaded < 2; ++i) world.Step();  // unloads are spread over frames
    EXPECT_EQ(unloaded, 2);
    // Fatal because the next line reads the first entry.
    ASSERT_EQ(world.LoadedScenes().size(), 1u);
    EXPECT_EQ(world.LoadedScenes()[0]->GetName(), "Untitled") << "only the test's own scene is left";
    EXPECT_EQ(sound.LoadedBanks().size(), 2u) << "Init and the global bank stay";
}

}  // namespace
