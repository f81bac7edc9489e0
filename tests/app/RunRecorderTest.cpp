#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include <nlohmann/json.hpp>

#include "app/RunRecorder.h"
#include "app/TraceWriter.h"
#include "content/AssetManager.h"
#include "content/AssetPack.h"
#include "core/ApplicationEvents.h"
#include "core/flow/StateChanges.h"
#include "core/flow/SubFSM.h"
#include "platform/scene/World.h"

using namespace Velmora;
using namespace Velmora::App;

namespace {

struct Recording : ::testing::Test {
    Engine::World world;
    RunRecorder recorder{world};
    SubFSM top, chapter;  // only their identities matter here

    void Frame() {
        world.Step();
        recorder.OnFrameEnd();
    }
    void Enter(const IFSM* m, const char* key) { StateChanges::OnStateEntered.Raise(m, key); }
    void Exit(const IFSM* m, const char* key) { StateChanges::OnStateExited.Raise(m, key); }
};

}  // namespace

TEST_F(Recording, FollowsStatesScenesAndSignalsAndWritesThemAsATrace) {
    Enter(&top, "InitializationState");
    Frame();
    Exit(&top, "InitializationState");
    Enter(&top, "PlayChapterState");
    Enter(&chapter, "InitializeEpisodeState");
    Frame();
    Engine::Scene* scene = world.CreateScene("Story_010_TownSchool");
    ApplicationEvents::OnSceneLoaded.Raise(scene);
    ApplicationEvents::LoadNextScene.Raise();
    Frame();
    EXPECT_EQ(recorder.StoryScenesResident(), 1);
    world.UnloadSceneNow(scene);
    Frame();

    ASSERT_EQ(recorder.States().size(), 3u);
    EXPECT_FALSE(recorder.States()[0].chapter);
    EXPECT_NE(recorder.States()[0].exited, RunRecorder::NONE);
    EXPECT_FALSE(recorder.States()[1].chapter) << "PlayChapterState belongs to the application machine";
    EXPECT_TRUE(recorder.States()[2].chapter);
    ASSERT_EQ(recorder.Scenes().size(), 1u);
    EXPECT_NE(recorder.Scenes()[0].loaded, RunRecorder::NONE);
    EXPECT_NE(recorder.Scenes()[0].unloaded, RunRecorder::NONE);
    EXPECT_EQ(recorder.MaxStoryScenesResident(), 1);
    EXPECT_EQ(recorder.StoryScenesResident(), 0);

    const auto file = std::filesystem::temp_directory_path() / "velmora-recorder-trace.json";
    std::string error;
    ASSERT_TRUE(WriteTrace(recorder, world.GetClock().UnscaledTime(), file, error)) << error;
    const nlohmann::json trace = nlohmann::json::parse(std::ifstream(file));
    std::filesystem::remove(file);
    std::multiset<std::string> phases;
    std::set<std::string> names;
    for (const auto& e : trace.at("traceEvents")) {
        phases.insert(e.at("ph").get<std::string>());
        names.insert(e.at("name").get<std::string>());
        if (e.at("ph") != "M") {
            EXPECT_GE(e.at("ts").get<double>(), 0.0);
        }
    }
    EXPECT_EQ(phases.count("X"), 3u);
    EXPECT_EQ(phases.count("b"), phases.count("e"));
    EXPECT_EQ(phases.count("i"), 1u);
    EXPECT_TRUE(names.count("Story_010_TownSchool") && names.count("LoadNextScene") && names.count("InitializationState"));

    EXPECT_FALSE(WriteTrace(recorder, 0, std::filesystem::temp_directory_path() / "no-such-folder" / "t.json", error));
}

TEST_F(Recording, TellsLoadedUnloadedAndInterruptedPacksApart) {
    using namespace Velmora::AssetManagement;
    AssetManager::Reset();
    auto& cache = AssetManager::OperationsCache();
    AssetPack a, b;
    a.SetName("Pack_A");
    b.SetName("Pack_B");
    cache.loadingOperations.Set("Pack_A", nullptr);
    cache.loadingOperations.Set("Pack_B", nullptr);
    Frame();
    cache.loadingOperations.Remove("Pack_A");
    cache.loadedAssetPacks.Set("Pack_A", Engine::Ref<AssetPack>(&a));
    cache.loadingOperations.Remove("Pack_B");  // interrupted: it never reached the loaded list
    Frame();
    cache.loadedAssetPacks.Remove("Pack_A");
    Frame();
    AssetManager::Reset();

    ASSERT_EQ(recorder.Packs().size(), 2u);
    EXPECT_EQ(recorder.Packs()[0].id, "Pack_A");
    EXPECT_LT(recorder.Packs()[0].loadStarted, recorder.Packs()[0].loaded);
    EXPECT_LT(recorder.Packs()[0].loaded, recorder.Packs()[0].unloaded);
    EXPECT_TRUE(recorder.Packs()[1].interrupted);
    EXPECT_EQ(recorder.PacksLoaded(), 1);
    EXPECT_EQ(recorder.PacksUnloaded(), 1);
}
