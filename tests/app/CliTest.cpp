#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/Boot.h"
#include "app/Check.h"
#include "app/Cli.h"
#include "app/EpisodeSettings.h"
#include "app/PlayOptions.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/base/Log.h"
#include "platform/scene/World.h"

using namespace Velmora::App;

namespace {

// A small episode written into a temporary folder.
struct TempEpisode {
    std::filesystem::path root;
    TempEpisode() {
        root = std::filesystem::temp_directory_path() /
               ("velmora-cli-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "scenes");
    }
    ~TempEpisode() { std::filesystem::remove_all(root); }
    void Write(const std::string& relative, const std::string& text) const {
        std::filesystem::create_directories((root / relative).parent_path());
        std::ofstream(root / relative) << text;
    }
    std::string Path() const { return root.string(); }
};

}  // namespace

TEST(PlayOptions, ParsesEveryOptionAndRefusesBadValues) {
    PlayOptions o;
    EXPECT_FALSE(ParsePlayOptions({"ep", "--frames", "10", "--seconds", "2.5", "--dt", "0.02", "--log-level", "error",
                                   "--strict", "--headset", "Quest", "--io", "real", "--trace", "t.json", "--keep-playing",
                                   "--no-progress", "--start", "Story_020_Lake@4.5", "--open", "Story_030_TotoHouse,Story_020_Lake"},
                                  o));
    EXPECT_EQ(o.episode, "ep");
    EXPECT_EQ(*o.frames, 10);
    EXPECT_DOUBLE_EQ(*o.seconds, 2.5);
    EXPECT_DOUBLE_EQ(*o.dt, 0.02);
    EXPECT_EQ(o.logLevel, Engine::LogLevel::Error);
    EXPECT_TRUE(o.strict);
    EXPECT_EQ(o.headset, "Quest");
    EXPECT_TRUE(o.realIo);
    EXPECT_EQ(o.trace, "t.json");
    EXPECT_TRUE(o.keepPlaying);
    EXPECT_FALSE(o.progress);
    EXPECT_EQ(o.startScene, "Story_020_Lake");
    EXPECT_DOUBLE_EQ(o.startOffset, 4.5);
    EXPECT_EQ(o.openScenes, (std::vector<std::string>{"Story_030_TotoHouse", "Story_020_Lake"}));
    EXPECT_FALSE(o.openAllScenes);
    PlayOptions all;
    EXPECT_FALSE(ParsePlayOptions({"--open", "all"}, all));
    EXPECT_TRUE(all.openAllScenes);

    struct Bad {
        std::vector<std::string> args;
        const char* mentions;
    } cases[] = {
        {{"--frames"}, "--frames"},          {{"--frames", "-1"}, "--frames"}, {{"--frames", "3x"}, "--frames"},
        {{"--seconds", "nan"}, "--seconds"}, {{"--dt", "0"}, "--dt"},          {{"--dt", "2"}, "--dt"},
        {{"--log-level", "loud"}, "loud"},   {{"--wat"}, "--wat"},             {{"a", "b"}, "'b'"},
        {{"--headset"}, "--headset"},        {{"--io", "fast"}, "--io"},       {{"--trace"}, "--trace"},
        {{"--start", "Lake"}, "--start"},    {{"--start", "Story_020_Lake@soon"}, "--start"},
        {{"--open"}, "--open"},              {{"--open", "Story_020_Lake,"}, "--open"},
        {{"--open", "Story_020_Lake,Lake"}, "--open"},
    };
    for (const auto& c : cases) {
        PlayOptions p;
        auto error = ParsePlayOptions(c.args, p);
        ASSERT_TRUE(error) << c.args[0];
        EXPECT_NE(error->find(c.mentions), std::string::npos) << *error;
    }
}

TEST(EpisodeSettings, ErrorsNameTheFileAndThePlace) {
    TempEpisode ep;
    struct Case {
        const char* json;
        const char* expected;
    } cases[] = {
        {R"({"bootScene": "scenes/Boot", "frameRate": "fast"})", "episode.json: /frameRate: expected a number"},
        {R"({"bootScene": 3})", "episode.json: /bootScene: expected a text"},
        {R"({"frameRate": 60})", "episode.json: /bootScene: expected the content key"},
        {"{\n  \"bootScene\": \"x\",\n  oops\n}", "episode.json:3:3: malformed JSON"},
        {"{\"bootScene\": \"x\", \"frameRate\": 7e400}", "episode.json:1:33: malformed JSON: number overflow"},
        {R"([1, 2])", "episode.json: expected an object"},
        {R"({"bootScene": "b", "loadLatencyFrames": 0})", "/loadLatencyFrames: expected a whole number"},
    };
    for (const auto& c : cases) {
        ep.Write("episode.json", c.json);
        std::vector<std::string> errors, warnings;
        EXPECT_FALSE(ReadEpisodeSettings(ep.root, errors, warnings)) << c.json;
        ASSERT_EQ(errors.size(), 1u) << c.json;
        EXPECT_NE(errors[0].find(c.expected), std::string::npos) << errors[0];
    }
    ep.Write("episode.json", R"({"bootScene": "scenes/Boot", "colour": "blue"})");
    std::vector<std::string> errors, warnings;
    auto settings = ReadEpisodeSettings(ep.root, errors, warnings);
    ASSERT_TRUE(settings);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("/colour: unknown setting"), std::string::npos);
}

TEST(Play, ExitCodesForCleanStrictAndBrokenContent) {
    TempEpisode ep;
    ep.Write("episode.json", R"({"bootScene": "scenes/Boot", "maxSeconds": 1})");
    ep.Write("scenes/Boot.scene.json", R"({"objects": [{"name": "Empty"}]})");
    Engine::CaptureSink log;
    EXPECT_EQ(RunCli({"play", ep.Path(), "--frames", "5"}), 0);
    EXPECT_EQ(RunCli({"play", ep.Path()}), 0) << "stops at the episode's maxSeconds";
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, "maxSeconds"));

    // A component type that does not exist: content cannot be loaded.
    ep.Write("scenes/Boot.scene.json", R"({"objects": [{"name": "X", "components": [{"type": "NoSuchThing"}]}]})");
    EXPECT_EQ(RunCli({"play", ep.Path(), "--frames", "5"}), 2);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "NoSuchThing"));

    // A story scene that would only be met later in the run: refused before the run starts.
    ep.Write("scenes/Boot.scene.json", R"({"objects": [{"name": "Empty"}]})");
    ep.Write("scenes/Later.scene.json", R"({"objects": [{"name": 3}]})");
    EXPECT_EQ(RunCli({"play", ep.Path(), "--frames", "5"}), 2);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "scenes/Later.scene.json: /objects/0/name"));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "1 content error(s); the episode is not played"));
    std::filesystem::remove(ep.root / "scenes/Later.scene.json");

    // Malformed boot scene.
    ep.Write("scenes/Boot.scene.json", "{\"objects\": [");
    EXPECT_EQ(RunCli({"play", ep.Path(), "--frames", "5"}), 2);
    EXPECT_EQ(RunCli({"play", ep.Path(), "--headset", "Visor9"}), 2);
    EXPECT_EQ(RunCli({"play", ep.Path(), "--frames", "-3"}), 2);
}

TEST(Play, OpensStoryScenesBesideTheBootSceneOnlyInAnAuthoringBuild) {
    TempEpisode ep;
    ep.Write("scenes/Story_020_Lake.scene.json", R"({"objects": [{"name": "Lake"}]})");
    ep.Write("scenes/Story_010_TownSchool.scene.json", R"({"objects": [{"name": "School"}]})");
    Engine::AssetDatabase assets(ep.root);
    {
        Engine::World world;
        ASSERT_TRUE(OpenStoryScenes(world, ep.root, {}, true));
        ASSERT_EQ(world.LoadedSceneCount(), 2u);
        EXPECT_EQ(world.LoadedSceneAt(0)->GetName(), "Story_010_TownSchool") << "story order";
        EXPECT_EQ(world.LoadedSceneAt(1)->GetName(), "Story_020_Lake");
    }
    {
        Engine::World world;
        Engine::CaptureSink log;
        EXPECT_FALSE(OpenStoryScenes(world, ep.root, {"Story_020_Lake", "Story_090_Crime"}, false));
        EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "the story scene 'Story_090_Crime' could not be opened"));
    }
    // The headset build streams its scenes: asking it to open some is refused.
    ep.Write("episode.json", R"({"bootScene": "scenes/Boot", "maxSeconds": 1})");
    ep.Write("scenes/Boot.scene.json", R"({"objects": [{"name": "Empty"}]})");
    Engine::CaptureSink log;
    EXPECT_EQ(RunCli({"play", ep.Path(), "--frames", "2", "--open", "all"}), 2);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "--open is for authoring builds"));
}

TEST(Check, ListsEveryErrorThenATotal) {
    TempEpisode ep;
    ep.Write("episode.json", R"({"bootScene": "scenes/Boot"})");
    ep.Write("scenes/Boot.scene.json", R"({"objects": [{"name": "X", "components": [{"type": "NoSuchThing"}]}]})");
    ep.Write("scenes/Other.scene.json", "{\"objects\": [ {\"name\": 3} ]}");
    std::FILE* out = std::tmpfile();
    EXPECT_EQ(RunCheck({ep.Path()}, out), 1);
    std::rewind(out);
    std::string text;
    char buf[512];
    while (std::fgets(buf, sizeof buf, out)) text += buf;
    std::fclose(out);
    EXPECT_NE(text.find("scenes/Boot.scene.json"), std::string::npos) << text;
    EXPECT_NE(text.find("NoSuchThing"), std::string::npos) << text;
    EXPECT_NE(text.find("scenes/Other.scene.json: /objects/0/name"), std::string::npos) << text;
    EXPECT_NE(text.find("2 errors"), std::string::npos) << text;
}

TEST(Check, TheBundledEpisodeIsClean) {
    std::FILE* out = std::tmpfile();
    EXPECT_EQ(RunCheck({BundledEpisode().string()}, out), 0);
    std::fclose(out);
}
