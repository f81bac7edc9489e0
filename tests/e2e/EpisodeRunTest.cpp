// The bundled episode played whole, headless, as `velmora play` plays it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/PlayOptions.h"
#include "app/Player.h"
#include "platform/base/Log.h"
#include "platform/headset/HeadsetRuntime.h"
#include "platform/math/Random.h"
#include "platform/render/Renderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"

using namespace Velmora::App;

namespace {

const std::vector<std::string> STORY = {"Story_010_TownSchool",
                                        "Story_015_SchoolTransition",
                                        "Story_020_Lake",
                                        "Story_030_TotoHouse",
                                        "Story_040_HillDrive",
                                        "Story_050_GrandfatherHouse",
                                        "Story_052_GrandfatherBasement",
                                        "Story_060_InvisibleWorld",
                                        "Story_080_JazzClub",
                                        "Story_090_Crime",
                                        "Story_100_TotoShadow",
                                        "Story_130_GrandMaTown",
                                        "Story_140_GrandMaCave",
                                        "Story_155_Refuge",
                                        "Story_160_Orchestra",
                                        "Story_170_Epilogue"};

PlayOptions Quiet() {
    PlayOptions o;
    o.console = false;
    o.progress = false;
    o.printSummary = false;
    return o;
}

std::vector<std::string> PlayedScenes(const RunRecorder& r) {
    std::vector<std::string> out;
    for (const auto& s : r.Scenes())
        if (s.started != RunRecorder::NONE) out.push_back(s.name);
    return out;
}

std::vector<std::string> ChapterStates(const RunRecorder& r) {
    std::vector<std::string> out;
    for (const auto& s : r.States())
        if (s.chapter) out.push_back(s.name);
    return out;
}

// The states the chapter goes through when it starts at scene `first` of the story and plays on.
std::vector<std::string> ExpectedCycle(size_t first) {
    std::vector<std::string> out = {"InitializeEpisodeState"};
    for (size_t i = first; i + 1 < STORY.size(); ++i)
        for (const char* s : {"LoadNextSceneAssetsState", "LoadNextSceneState", "ShutdownCurrentSceneState",
                              "InitializeSceneState", "UnloadPreviousSceneState"})
            out.push_back(s);
    out.push_back("LoadNextSceneAssetsState");
    out.push_back("ShutdownCurrentSceneState");
    return out;
}

std::string Suffix(const std::string& name) { return name.substr(name.find('_')); }  // "_010_TownSchool"

// A copy of the bundled episode that a test can add files to.
struct EpisodeCopy {
    std::filesystem::path root;
    EpisodeCopy() {
        root = std::filesystem::temp_directory_path() /
               ("velmora-e2e-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
                std::to_string(::getpid()));
        std::filesystem::remove_all(root);
        std::filesystem::copy(BundledEpisode(), root, std::filesystem::copy_options::recursive);
    }
    ~EpisodeCopy() { std::filesystem::remove_all(root); }
};

}  // namespace

TEST(Episode, PlaysFromBootToTheChapterFinishStreamingOneSceneAhead) {
    Engine::CaptureSink log;
    Player player(Quiet());
    int mostResident = 0;
    player.SetFrameObserver([&](const Engine::World&, const RunRecorder& r) {
        mostResident = std::max(mostResident, r.StoryScenesResident());
    });
    ASSERT_EQ(player.Run(), 0);
    const RunRecorder& r = *player.Record();

    EXPECT_TRUE(player.Summary().chapterFinished);
    EXPECT_EQ(r.ChapterFinishCount(), 1);
    EXPECT_EQ(PlayedScenes(r), STORY);
    EXPECT_EQ(ChapterStates(r), ExpectedCycle(0));
    EXPECT_LE(mostResident, 2);
    EXPECT_EQ(r.MaxStoryScenesResident(), 2) << "the next scene is loaded while the current one plays";
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0u)
        << (log.Messages(Engine::LogLevel::Error).empty() ? "" : log.Messages(Engine::LogLevel::Error).front());

    // Each scene loads before it starts and, but for the last, is unloaded after it finished, its
    // pack after it.
    for (const auto& scene : r.Scenes()) {
        SCOPED_TRACE(scene.name);
        EXPECT_NE(scene.loaded, RunRecorder::NONE);
        EXPECT_LE(scene.loaded, scene.started);
        EXPECT_LE(scene.started, scene.finished);
        if (scene.name == STORY.back()) {
            EXPECT_EQ(scene.unloaded, RunRecorder::NONE);
            continue;
        }
        EXPECT_GE(scene.unloaded, scene.finished);
        auto pack = std::find_if(r.Packs().begin(), r.Packs().end(),
                                 [&](const auto& p) { return p.id == "Pack" + Suffix(scene.name); });
        ASSERT_NE(pack, r.Packs().end());
        EXPECT_NE(pack->loaded, RunRecorder::NONE);
        EXPECT_LE(pack->loaded, scene.loaded);
        EXPECT_GE(pack->unloaded, scene.unloaded);
    }
    // The state machine is entered before the chapter and never left.
    ASSERT_FALSE(r.States().empty());
    EXPECT_EQ(r.States().front().name, "InitializationState");
}

TEST(Episode, TakingTheHeadsetOffFreezesTheStoryUntilItIsPutBack) {
    Engine::CaptureSink log;
    EpisodeCopy copy;
    std::ofstream(copy.root / "viewers" / "off.viewer.json") << R"({
        "description": "Takes the headset off for five seconds in the middle of the second scene.",
        "events": [{"at": 50, "kind": "presence", "user": false, "duration": 5}]
    })";
    PlayOptions options = Quiet();
    options.episode = copy.root;
    options.viewer = copy.root / "viewers" / "off.viewer.json";
    options.startInMenu = false;  // a script of the test's own, without menu steps
    Player player(options);

    struct Sample {
        double run, game, story;
        bool present;
    };
    std::vector<Sample> samples;
    player.SetFrameObserver([&](const Engine::World& world, const RunRecorder& r) {
        samples.push_back({world.GetClock().UnscaledTime(), world.GetClock().GameTime(), r.StoryTime(),
                           Engine::HeadsetRuntime::Current().IsUserPresent()});
    });
    ASSERT_EQ(player.Run(), 0);
    EXPECT_TRUE(player.Summary().chapterFinished);

    auto off = std::find_if(samples.begin(), samples.end(), [](const Sample& s) { return !s.present; });
    ASSERT_NE(off, samples.end());
    auto on = std::find_if(off, samples.end(), [](const Sample& s) { return s.present; });
    ASSERT_NE(on, samples.end());
    EXPECT_NEAR(on->run - off->run, 5.0, 0.05);
    // While off: the run's clock goes on, game time and the story stand still (after the frame
    // that saw the headset go).
    for (auto s = off + 1; s < on; ++s) {
        EXPECT_EQ(s->game, off->game);
        EXPECT_EQ(s->story, off->story);
    }
    // Put back: both move again.
    const Sample& later = *(on + 10);
    EXPECT_GT(later.game, on->game);
    EXPECT_GT(later.story, on->story);
    EXPECT_EQ(PlayedScenes(*player.Record()), STORY);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Info, "AppFocus")) << "the pause names its reason";
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0u);
}

TEST(Episode, StartsAtALaterSceneAndOffsetWhenSetSo) {
    Engine::CaptureSink log;
    PlayOptions options = Quiet();
    options.startScene = "Story_140_GrandMaCave";
    options.startOffset = 12.5;
    Player player(options);
    double firstStoryTime = -1;
    player.SetFrameObserver([&](const Engine::World&, const RunRecorder& r) {
        if (firstStoryTime < 0 && !r.CurrentScene().empty()) firstStoryTime = r.StoryTime();
    });
    ASSERT_EQ(player.Run(), 0);
    const RunRecorder& r = *player.Record();
    const auto first = std::find(STORY.begin(), STORY.end(), "Story_140_GrandMaCave");
    EXPECT_EQ(PlayedScenes(r), std::vector<std::string>(first, STORY.end()));
    EXPECT_EQ(ChapterStates(r), ExpectedCycle(static_cast<size_t>(first - STORY.begin())));
    // Story_140_GrandMaCave starts at 370 s of the master timeline.
    EXPECT_NEAR(firstStoryTime, 370.0 + 12.5, 0.1);
    EXPECT_EQ(r.ChapterFinishCount(), 1);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0u);
}

// The effect clips of the story scenes' timelines write their renderers as the timelines author,
// and the run draws from the seed it was given.
TEST(Episode, StoryScenesEffectClipsWriteTheirRenderersAlongTheStory) {
    PlayOptions options = Quiet();
    options.seed = 1234;
    options.seconds = 155.0;  // the main menu, then the story to 130 s
    options.keepPlaying = true;
    Player player(options);
    struct Seen {
        double at = -1;  // story time of the sample
        std::optional<Engine::Vector4> canal;
        std::optional<float> kitchen, skylight, hall, study, porch;
    };
    Seen town, house;
    uint32_t seed = 0;
    player.SetFrameObserver([&](const Engine::World& world, const RunRecorder& r) {
        seed = Engine::Random::GetSeed();
        auto renderer = [&](const char* path) {
            Engine::GameObject* go = world.Find(path);
            return go ? go->GetComponent<Engine::Renderer>() : nullptr;
        };
        if (town.at < 0 && r.StoryTime() >= 20.0) {
            town.at = r.StoryTime();
            if (auto* canal = renderer("Story_010_TownSchool/Town/Canal"))
                town.canal = canal->GetEffectiveVector("_MainTex_ST");
        }
        if (house.at < 0 && r.StoryTime() >= 110.0) {
            house.at = r.StoryTime();
            const std::string h = "Story_030_TotoHouse/House/";
            auto intensity = [&](const std::string& path) -> std::optional<float> {
                auto* found = renderer(path.c_str());
                return found ? found->GetEffectiveFloat("_ColorIntensity") : std::nullopt;
            };
            house.kitchen = intensity(h + "Windows/Kitchen");
            // Under an inactive object, so not found by its path.
            if (Engine::GameObject* windows = world.Find(h + "Windows")) {
                const auto all = windows->GetComponentsInChildren<Engine::Renderer>(true);
                if (all.size() == 3) house.skylight = all[2]->GetEffectiveFloat("_ColorIntensity");
            }
            house.hall = intensity(h + "Lamps/Hall");
            house.study = intensity(h + "Lamps/Study");
            house.porch = intensity(h + "Porch/Left");
        }
    });
    ASSERT_EQ(player.Run(), 0);
    EXPECT_EQ(seed, 1234u);
    EXPECT_EQ(Engine::Random::GetSeed(), Engine::Random::DEFAULT_SEED) << "the run's end puts the source back";

    // The canal's texture flows along a linear curve over the scene's 40 seconds, keeping the
    // material's tiling (2, 3).
    ASSERT_TRUE(town.canal.has_value());
    const float flowed = static_cast<float>(town.at / 40.0);
    EXPECT_FLOAT_EQ(town.canal->x, 2.0f);
    EXPECT_FLOAT_EQ(town.canal->y, 3.0f);
    EXPECT_NEAR(town.canal->z, flowed, 0.002f);
    EXPECT_NEAR(town.canal->w, 0.5f * flowed, 0.002f);

    // Scene 030 starts at 95 s of story: its windows brighten from 12 to 18 s (ease-in-out, 0 to
    // 1.5), the inactive skylight too; its lamps come on by position from 2 to 20 s; the porch
    // group clip runs from 5 to 25 s (ease-in-out, 0 to 1.5).
    const float local = static_cast<float>(house.at - 95.0);
    auto ease = [](float t) { return t * t * (3.0f - 2.0f * t); };
    ASSERT_TRUE(house.kitchen && house.skylight && house.hall && house.study && house.porch);
    EXPECT_NEAR(*house.kitchen, 1.5f * ease((local - 12.0f) / 6.0f), 0.01f);
    EXPECT_FLOAT_EQ(*house.skylight, *house.kitchen);
    EXPECT_NEAR(*house.hall, 1.2f * (local - 2.0f) / 18.0f, 0.01f);
    EXPECT_NEAR(*house.study, 0.8f * (local - 2.0f) / 18.0f, 0.01f);
    EXPECT_NEAR(*house.porch, 1.5f * ease((local - 5.0f) / 20.0f), 0.01f);
}
