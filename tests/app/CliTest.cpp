/*
 * Exercises the velmora command line in process, from option parsing and settings to whole runs
 * and content checks. Most tests write a tiny episode into a temporary folder, call RunCli,
 * RunCheck or a parser on it, and compare the exit code and the text caught from the log or the
 * standard streams. Refused input is listed in tables that pair arguments with words the error
 * must contain, so a new case is usually one more row. ParsePlayOptions returns nothing on success
 * and the error text on failure, so EXPECT_FALSE around it means the arguments were accepted.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/Boot.h"
#include "app/Check.h"
#include "app/Cli.h"
#include "app/EpisodeSettings.h"
#include "app/PlayOptions.h"
#include "app/Suggest.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/base/Log.h"
#include "platform/scene/World.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TraceFile.h"

using namespace Velmora::App;

namespace {

// A small episode written into a temporary folder.
struct TempEpisode {
    std::filesystem::path root;
    TempEpisode() {
        // The test's name keeps tests that run side by side out of each other's folder.
        // current_test_info is null outside a running test, so a TempEpisode can only be made
        // inside a test body.
        root = std::filesystem::temp_directory_path() /
               ("velmora-cli-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // The same name can come up again in a later run, so whatever an interrupted run left
        // there is cleared first.
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "scenes");
    }
    // Runs as well when a failed ASSERT leaves the test early, so the folder does not outlive it.
    ~TempEpisode() { std::filesystem::remove_all(root); }
    void Write(const std::string& relative, const std::string& text) const {
        std::filesystem::create_directories((root / relative).parent_path());
        // The stream is a temporary, closed at the end of this statement, so the text is on disk
        // before the next call reads it. Writing the same name again replaces the old content,
        // which the tests use to swap scenes.
        std::ofstream(root / relative) << text;
    }
    std::string Path() const { return root.string(); }
};

}  // namespace

TEST(PlayOptions, ParsesEveryOptionAndRefusesBadValues) {
    PlayOptions o;
    EXPECT_FALSE(ParsePlayOptions({"ep",
                                   "--frames",
                                   "10",
                                   "--seconds",
                                   "2.5",
                                   "--dt",
                                   "0.02",
                                   "--log-level",
                                   "error",
                                   "--strict",
                                   "--developer",
                                   "--headset",
                                   "Quest",
                                   "--io",
                                   "real",
                                   "--trace",
                                   "t.json",
                                   "--keep-playing",
                                   "--no-progress",
                                   "--start",
                                   "Story_020_Lake@4.5",
                                   "--open",
                                   "Story_030_TotoHouse,Story_020_Lake",
                                   "--seed",
                                   "4294967295"},
                                  o));
    EXPECT_EQ(o.episode, "ep");
    // The numeric limits are optionals, so that an option not given can be told from any value;
    // they are dereferenced here because the arguments above set all three.
    EXPECT_EQ(*o.frames, 10);
    EXPECT_DOUBLE_EQ(*o.seconds, 2.5);
    EXPECT_DOUBLE_EQ(*o.dt, 0.02);
    EXPECT_EQ(o.logLevel, Engine::LogLevel::Error);
    EXPECT_TRUE(o.strict);
    EXPECT_TRUE(o.developer);
    EXPECT_EQ(o.headset, "Quest");
    EXPECT_TRUE(o.realIo);
    EXPECT_EQ(o.trace, "t.json");
    EXPECT_TRUE(o.keepPlaying);
    EXPECT_FALSE(o.progress);
    EXPECT_EQ(o.startScene, "Story_020_Lake");
    EXPECT_DOUBLE_EQ(o.startOffset, 4.5);
    // The scenes keep the order of the argument, 030 before 020, and are not sorted into story
    // order.
    EXPECT_EQ(o.openScenes, (std::vector<std::string>{"Story_030_TotoHouse", "Story_020_Lake"}));
    EXPECT_FALSE(o.openAllScenes);
    // 4294967295 is 2^32 - 1, the largest seed that fits 32 bits; the table below refuses the next
    // number up.
    EXPECT_EQ(o.seed, 4294967295u);
    EXPECT_EQ(PlayOptions().seed, Engine::Random::DEFAULT_SEED) << "a fixed default";
    PlayOptions all;
    EXPECT_FALSE(ParsePlayOptions({"--open", "all"}, all));
    EXPECT_TRUE(all.openAllScenes);
    // Where the run starts: as the settings say unless told; the last of --menu and --no-menu wins.
    for (const auto& [args, menu] : std::vector<std::pair<std::vector<std::string>, std::optional<bool>>>{
             {{}, std::nullopt}, {{"--menu"}, true}, {{"--no-menu"}, false}, {{"--no-menu", "--menu"}, true}}) {
        // A fresh object for each row, so that a choice made by one row cannot carry over into the
        // next.
        PlayOptions m;
        EXPECT_FALSE(ParsePlayOptions(args, m));
        EXPECT_EQ(m.startInMenu, menu) << ::testing::PrintToString(args);
    }

    // Numbers must be read to their last character and lie in range: "3x", "nan" and "0x10" are
    // refused, as are 0 and 2 for --dt where 0.02 was accepted above. The clash of --menu and
    // --start is listed in both orders, because it must be found whichever comes first. An empty
    // piece after a comma in --open is an error, not an empty name.
    struct Bad {
        std::vector<std::string> args;
        const char* mentions;
    } cases[] = {
        {{"--frames"}, "--frames"},
        {{"--frames", "-1"}, "--frames"},
        {{"--frames", "3x"}, "--frames"},
        {{"--seconds", "nan"}, "--seconds"},
        {{"--dt", "0"}, "--dt"},
        {{"--dt", "2"}, "--dt"},
        {{"--log-level", "loud"}, "loud"},
        {{"--wat"}, "--wat"},
        {{"a", "b"}, "'b'"},
        {{"--headset"}, "--headset"},
        {{"--io", "fast"}, "--io"},
        {{"--trace"}, "--trace"},
        {{"--start", "Lake"}, "--start"},
        {{"--start", "Story_020_Lake@soon"}, "--start"},
        {{"--menu", "--start", "Story_020_Lake"}, "--start and --menu"},
        {{"--start", "Story_020_Lake", "--menu"}, "--start and --menu"},
        {{"--open"}, "--open"},
        {{"--open", "Story_020_Lake,"}, "--open"},
        {{"--open", "Story_020_Lake,Lake"}, "--open"},
        {{"--seed"}, "--seed"},
        {{"--seed", "-1"}, "--seed"},
        {{"--seed", "4294967296"}, "--seed"},
        {{"--seed", "0x10"}, "--seed"},
    };
    for (const auto& c : cases) {
        PlayOptions p;
        auto error = ParsePlayOptions(c.args, p);
        // An ASSERT, because the next line dereferences the error.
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
        // New lists for each case, so that the count of one below speaks of this case alone.
        std::vector<std::string> errors, warnings;
        EXPECT_FALSE(ReadEpisodeSettings(ep.root, errors, warnings)) << c.json;
        ASSERT_EQ(errors.size(), 1u) << c.json;
        EXPECT_NE(errors[0].find(c.expected), std::string::npos) << errors[0];
    }
    // An unknown key is only a warning: the settings are still returned, and the message names the
    // key by its path.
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
    // One sink serves the whole test, so a text logged by an earlier step would satisfy a later
    // check too.
    Engine::CaptureSink log;
    EXPECT_EQ(RunCli({"play", ep.Path(), "--frames", "5"}), 0);
    // Without --frames the only limit given is maxSeconds in episode.json; the warning checked
    // next shows that this is what ended the run.
    EXPECT_EQ(RunCli({"play", ep.Path()}), 0) << "stops at the episode's maxSeconds";
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, "maxSeconds"));

    // A component type that does not exist: content cannot be loaded.
    ep.Write("scenes/Boot.scene.json", R"({"objects": [{"name": "X", "components": [{"type": "NoSuchThing"}]}]})");
    EXPECT_EQ(RunCli({"play", ep.Path(), "--frames", "5"}), 2);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "NoSuchThing"));

    // A story scene that would only be met later in the run: refused before the run starts.
    ep.Write("scenes/Boot.scene.json", R"({"objects": [{"name": "Empty"}]})");
    // Nothing in the boot scene refers to this file, so the refusal shows that the scenes folder
    // is checked as a whole before playing.
    ep.Write("scenes/Later.scene.json", R"({"objects": [{"name": 3}]})");
    EXPECT_EQ(RunCli({"play", ep.Path(), "--frames", "5"}), 2);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "scenes/Later.scene.json: /objects/0/name"));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "1 content error(s); the episode is not played"));
    // The faulty later scene is taken away so that the next refusal can only come from the boot
    // scene.
    std::filesystem::remove(ep.root / "scenes/Later.scene.json");

    // Malformed boot scene.
    ep.Write("scenes/Boot.scene.json", "{\"objects\": [");
    EXPECT_EQ(RunCli({"play", ep.Path(), "--frames", "5"}), 2);
    EXPECT_EQ(RunCli({"play", ep.Path(), "--headset", "Visor9"}), 2);
    EXPECT_EQ(RunCli({"play", ep.Path(), "--frames", "-3"}), 2);
}

TEST(Play, AViewerGivenByABareNameIsOneOfTheEpisodesScripts) {
    TempEpisode ep;
    ep.Write("episode.json", R"({"bootScene": "scenes/Boot", "maxSeconds": 1})");
    ep.Write("scenes/Boot.scene.json", R"({"objects": [{"name": "Empty"}]})");
    ep.Write("viewers/still.viewer.json", R"({"name": "still"})");
    Engine::CaptureSink log;
    // The bare name "still" has to lead to viewers/still.viewer.json inside the episode, the file
    // written above.
    EXPECT_EQ(RunCli({"play", ep.Path(), "--frames", "2", "--viewer", "still"}), 0);
    EXPECT_EQ(RunCli({"play", ep.Path(), "--frames", "2", "--viewer", "nosuch"}), 2);
    // The error names the path that was looked for, not just the bare name, so the user can see
    // where the script was expected.
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "viewers/nosuch.viewer.json"))
        << ::testing::PrintToString(log.Messages());
}

TEST(Play, OpensStoryScenesBesideTheBootSceneOnlyInAnAuthoringBuild) {
    TempEpisode ep;
    // The later scene is written first, so that the order of creation cannot pass for story order
    // below.
    ep.Write("scenes/Story_020_Lake.scene.json", R"({"objects": [{"name": "Lake"}]})");
    ep.Write("scenes/Story_010_TownSchool.scene.json", R"({"objects": [{"name": "School"}]})");
    Engine::AssetDatabase assets(ep.root);
    {
        Engine::World world;
        // With an empty list and the last argument true, both scenes in the folder are opened; the
        // block below passes names and false instead.
        ASSERT_TRUE(OpenStoryScenes(world, ep.root, {}, true));
        // The count is an ASSERT because the scenes are then fetched by index.
        ASSERT_EQ(world.LoadedSceneCount(), 2u);
        EXPECT_EQ(world.LoadedSceneAt(0)->GetName(), "Story_010_TownSchool") << "story order";
        EXPECT_EQ(world.LoadedSceneAt(1)->GetName(), "Story_020_Lake");
    }
    {
        // A second world in its own block starts without the scenes the first one loaded.
        Engine::World world;
        Engine::CaptureSink log;
        // The first scene has a file and the second has none: a single scene that cannot be opened
        // makes the whole call return false.
        EXPECT_FALSE(OpenStoryScenes(world, ep.root, {"Story_020_Lake", "Story_090_Crime"}, false));
        EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "the story scene 'Story_090_Crime' could not be opened"));
    }
    // The headset build streams its scenes: asking it to open some is refused.
    ep.Write("episode.json", R"({"bootScene": "scenes/Boot", "maxSeconds": 1})");
    ep.Write("scenes/Boot.scene.json", R"({"objects": [{"name": "Empty"}]})");
    // A new sink, so that the count of records below covers this run only.
    Engine::CaptureSink log;
    EXPECT_EQ(RunCli({"play", ep.Path(), "--frames", "2", "--open", "all"}), 2);
    ASSERT_FALSE(log.Records().empty());
    EXPECT_NE(log.Records().back().message.find("--open is for authoring builds"), std::string::npos)
        << "nothing is logged after the refusal; last: " << log.Records().back().message;
    EXPECT_EQ(log.Records().size(), 1u) << "refused before anything was built";
}

TEST(Check, ListsEveryErrorThenATotal) {
    TempEpisode ep;
    ep.Write("episode.json", R"({"bootScene": "scenes/Boot"})");
    ep.Write("scenes/Boot.scene.json", R"({"objects": [{"name": "X", "components": [{"type": "NoSuchThing"}]}]})");
    ep.Write("scenes/Other.scene.json", "{\"objects\": [ {\"name\": 3} ]}");
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    // RunCheck answers 1 for content errors, where RunCli answers 2 when play refuses the same
    // kind of content. The findings go to the second stream and the total to the first, so a
    // script can read the total alone.
    EXPECT_EQ(RunCheck({ep.Path()}, out, err), 1);
    // The position is at the end after writing, hence the rewind. The lambda also closes the file,
    // so each stream can be read only once; tmpfile then removes it by itself.
    auto read = [](std::FILE* f) {
        std::rewind(f);
        std::string text;
        char buf[512];
        while (std::fgets(buf, sizeof buf, f)) text += buf;
        std::fclose(f);
        return text;
    };
    const std::string total = read(out), findings = read(err);
    EXPECT_NE(findings.find("velmora: error: scenes/Boot.scene.json"), std::string::npos) << findings;
    EXPECT_NE(findings.find("NoSuchThing"), std::string::npos) << findings;
    EXPECT_NE(findings.find("velmora: error: scenes/Other.scene.json: /objects/0/name"), std::string::npos) << findings;
    // One error from each of the two broken scenes: the first does not stop the check from
    // reaching the second.
    EXPECT_NE(total.find("2 errors"), std::string::npos) << total;
    EXPECT_EQ(std::count(total.begin(), total.end(), '\n'), 1) << "the total alone on the output";
}

TEST(Check, TheBundledEpisodeIsClean) {
    std::FILE* out = std::tmpfile();
    // No stream is passed for findings here, so they go to RunCheck's default.
    EXPECT_EQ(RunCheck({BundledEpisode().string()}, out), 0);
    std::fclose(out);
}

TEST(PlayOptions, TakesLongFormsEndsOptionsAndMatchesScenesWhateverTheirCase) {
    PlayOptions o;
    // Mixes the two ways of giving a value, "--frames=10" and "--report r.json", in one call, and
    // ends with "--" so that a folder name starting with dashes can be given.
    EXPECT_FALSE(
        ParsePlayOptions({"--frames=10", "--trace=t.json", "--report", "r.json", "--no-timing", "--start",
                          "story_020_LAKE@3", "--open=STORY_030_totohouse,Story_020_Lake", "--", "--odd-episode"},
                         o));
    EXPECT_EQ(*o.frames, 10);
    EXPECT_EQ(o.trace, "t.json");
    EXPECT_EQ(o.report, "r.json");
    EXPECT_FALSE(o.timing);
    // The stored name is the story's own spelling, not the typed one: "story_020_LAKE" becomes
    // Story_020_Lake. Code that later looks for the scene's file can therefore compare exactly.
    EXPECT_EQ(o.startScene, "Story_020_Lake");
    EXPECT_DOUBLE_EQ(o.startOffset, 3.0);
    EXPECT_EQ(o.openScenes, (std::vector<std::string>{"Story_030_TotoHouse", "Story_020_Lake"}));
    EXPECT_EQ(o.episode, "--odd-episode") << "after --, an argument is the episode";
    for (const char* help : {"--help", "-h"}) {
        PlayOptions h;
        EXPECT_FALSE(ParsePlayOptions({"ep", help}, h));
        EXPECT_TRUE(h.help);
    }

    // Each row holds a part of the message. Close misspellings get a suggestion, while
    // "--zzzzzzzz" is near nothing and gets a pointer to the help instead. For scenes a piece of
    // the name is enough: "lake" and "090" each lead to one scene. An empty value, as in "--html="
    // or "--frames=", is refused like a missing one.
    struct Bad {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"--frame", "3"}, "unknown option '--frame'; did you mean --frames?"},
        {{"--no-progres"}, "did you mean --no-progress?"},
        {{"--reprot=r.json"}, "did you mean --report?"},
        {{"--zzzzzzzz"}, "unknown option '--zzzzzzzz' (see velmora play --help)"},
        {{"--strict=yes"}, "--strict takes no value"},
        {{"--report"}, "--report expects a file to write"},
        {{"--html="}, "--html expects a file to write"},
        {{"--frames="}, "--frames expects a whole number"},
        {{"--start", "Story_020_Lkae"}, "--start: 'Story_020_Lkae' is no story scene; did you mean Story_020_Lake?"},
        {{"--start", "lake@2"}, "did you mean Story_020_Lake?"},
        {{"--start", "090"}, "did you mean Story_090_Crime?"},
        {{"--start", "Nowhere"}, "the story scenes are Story_010_TownSchool, Story_015_SchoolTransition,"},
        {{"--open", "Story_020_Lake,story_090_crim"},
         "--open: 'story_090_crim' is no story scene; did you mean Story_090_Crime?"},
    };
    for (const auto& c : cases) {
        PlayOptions p;
        auto error = ParsePlayOptions(c.args, p);
        ASSERT_TRUE(error) << c.args[0];
        EXPECT_NE(error->find(c.says), std::string::npos) << *error;
    }
    PlayOptions p;
    // The table checks how the list of scenes begins; this looks for a name further along, so a
    // shortened list would fail.
    EXPECT_NE(ParsePlayOptions({"--start", "Nowhere"}, p)->find("Story_170_Epilogue"), std::string::npos)
        << "every scene is listed";
}

TEST(Suggest, CountsSlipsCaseBlindAndSuggestsOnlyWhatIsClose) {
    // Swapping two neighbouring letters counts as one slip, so "paly" is 1 away from "play". A
    // swapped pair is not edited again: "ca" to "abc" costs 3, although swapping to "ac" and then
    // putting b in between would take 2. "kitten" to "sitting" is two replacements and one added
    // letter.
    struct Case {
        const char *a, *b;
        size_t distance;
    } cases[] = {{"play", "play", 0},      {"play", "paly", 1}, {"PLAY", "play", 0}, {"check", "chek", 1},
                 {"kitten", "sitting", 3}, {"", "abc", 3},      {"ca", "abc", 3}};
    for (const auto& c : cases) EXPECT_EQ(EditDistance(c.a, c.b), c.distance) << c.a << " / " << c.b;
    const std::vector<std::string> commands = {"play", "check", "help"};
    EXPECT_EQ(ClosestMatch("paly", commands), "play");
    EXPECT_EQ(ClosestMatch("hlep", commands), "help");
    // The comparison ignores case, but the answer is spelled as in the list.
    EXPECT_EQ(ClosestMatch("Check", commands), "check");
    EXPECT_FALSE(ClosestMatch("run", commands));
    EXPECT_FALSE(ClosestMatch("plasma", commands)) << "two slips in a four-letter word is another word";
}

TEST(Cli, PlayAndCheckPrintTheirOwnUsageWithTheExitCodes) {
    // Help can be asked for in three ways, by --help, by -h after an episode and by the help
    // command, and each must reach the usage of the right command. The last row is the general
    // help, which starts differently.
    struct Case {
        std::vector<std::string> args;
        const char* starts;
        const char* mentions;
    } cases[] = {
        {{"play", "--help"}, "Usage: velmora play", "--report FILE"},
        {{"play", "ep", "-h"}, "Usage: velmora play", "--no-timing"},
        {{"help", "play"}, "Usage: velmora play", "--start SCENE[@S]"},
        {{"check", "--help"}, "Usage: velmora check", "every content file"},
        {{"help", "check"}, "Usage: velmora check", "every content file"},
        {{"--help"}, "velmora — ", "velmora play [EPISODE] [options]"},
    };
    for (const auto& c : cases) {
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(RunCli(c.args), 0) << c.args[0];
        const std::string out = ::testing::internal::GetCapturedStdout();
        // rfind with position 0 can only match at the very beginning, so a result of 0 means that
        // the output starts with this text.
        EXPECT_EQ(out.rfind(c.starts, 0), 0u) << out;
        EXPECT_NE(out.find(c.mentions), std::string::npos) << out;
        // The spaces around each code keep a digit inside some other number or word from passing
        // as an entry of the exit code list. Every usage text must have all four, the general one
        // included.
        for (const char* code : {"  0 ", "  1 ", "  2 ", "  130 "})
            EXPECT_NE(out.find(code), std::string::npos) << code;
    }
}

TEST(Cli, EveryErrorGoesToStandardErrorWithOnePrefix) {
    Testing::TempFolder ep("velmora-cli");
    // The frameRate is wrong on purpose, so playing this episode fails while its settings are
    // read.
    ep.Write("episode.json", R"({"bootScene": "scenes/Boot", "frameRate": "fast"})");
    // The texts here must stand at the very start of the output. In the last row both the
    // episode's settings and the trace path are bad, and the complaint about --trace has to come
    // first.
    struct Case {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"paly"}, "velmora: error: unknown command 'paly'; did you mean play?"},
        {{"launch"}, "velmora: error: unknown command 'launch' (see velmora --help)"},
        {{"play", "--frame", "3"}, "velmora: error: unknown option '--frame'; did you mean --frames?"},
        {{"check", "--hepl"}, "velmora: error: unknown option '--hepl'; did you mean --help?"},
        {{"check", "a", "b"}, "velmora: error: velmora check expects at most one episode folder"},
        {{"play", ep.Path().string()}, "velmora: error: "},
        {{"play", ep.Path().string(), "--trace", (ep.Path() / "no" / "t.json").string()}, "velmora: error: --trace "},
    };
    for (const auto& c : cases) {
        ::testing::internal::CaptureStderr();
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(RunCli(c.args), 2) << c.args[0];
        // Each capture has to be ended by its Get call before the next pass starts another, since
        // gtest allows only one at a time on each stream.
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), "") << "nothing on standard output";
        EXPECT_EQ(err.rfind(c.says, 0), 0u) << err;
        std::istringstream lines(err);
        // Checks every line and not just the first, so that a message of several lines cannot
        // continue without the prefix. The prefix is the shorter one, without "error: ", so lines
        // of another kind are allowed.
        for (std::string line; std::getline(lines, line);) EXPECT_EQ(line.rfind("velmora: ", 0), 0u) << line;
    }
}

TEST(Play, OpensItsOutputFilesBeforeTheRunAndRefusesOnesItCannotWrite) {
    Testing::TempFolder ep("velmora-out");
    ep.Write("episode.json", R"({"bootScene": "scenes/Boot", "maxSeconds": 1})");
    ep.Write("scenes/Boot.scene.json", R"({"objects": [{"name": "Empty"}]})");
    const std::string root = ep.Path().string();
    const auto trace = ep.Path() / "t.json", report = ep.Path() / "r.json";
    {
        Engine::CaptureSink log;
        // The report's path is good and only the trace's folder is missing, so the checks below
        // cover a run refused for one file while another could have been written.
        EXPECT_EQ(RunCli({"play", root, "--frames", "5", "--report", report.string(), "--trace",
                          (ep.Path() / "missing" / "t.json").string()}),
                  2);
        EXPECT_TRUE(
            log.Contains(Engine::LogLevel::Error, "missing/t.json: cannot be written: No such file or directory"));
        EXPECT_EQ(log.Records().size(), 1u) << "nothing was played";
        EXPECT_FALSE(std::filesystem::exists(report)) << "a refused run leaves no file behind";
    }
    {
        Engine::CaptureSink log;
        // The two paths differ as text, one having an extra "." in it, but name the same file, so
        // comparing the strings would not be enough to catch this.
        EXPECT_EQ(RunCli({"play", root, "--frames", "5", "--trace", trace.string(),
                          "--report=" + (ep.Path() / "." / "t.json").string()}),
                  2);
        EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "--trace and --report name the same file"));
        EXPECT_EQ(RunCli({"play", root, "--frames", "5", "--report", report.string(), "--html", report.string()}), 2);
        EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "--report and --html name the same file"));
        EXPECT_EQ(RunCli({"play", root, "--frames", "5", "--report", root}), 2) << "a folder";
    }
    {
        // Content refused after the files were opened: they are not left behind either.
        Testing::TempFolder broken("velmora-out");
        // There is no maxSeconds here and no --frames below: the run must be refused before it
        // needs a limit.
        broken.Write("episode.json", R"({"bootScene": "scenes/Boot"})");
        broken.Write("scenes/Boot.scene.json", R"({"objects": [{"name": 3}]})");
        Engine::CaptureSink log;
        EXPECT_EQ(RunCli({"play", broken.Path().string(), "--trace", trace.string()}), 2);
        // The trace path itself can be written, so only the broken scene causes the refusal, and
        // the opened file has to be removed again.
        EXPECT_FALSE(std::filesystem::exists(trace));
    }
    Engine::CaptureSink log;
    ::testing::internal::CaptureStdout();
    const auto page = ep.Path() / "run.html";
    // The same trace and report paths that were refused above now succeed, with a page added.
    // Standard output is captured only to keep it out of the test's own output.
    EXPECT_EQ(RunCli({"play", root, "--frames", "5", "--trace", trace.string(), "--report", report.string(), "--html",
                      page.string()}),
              0);
    ::testing::internal::GetCapturedStdout();
    std::ifstream html(page);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(html), {}).rfind("<!DOCTYPE html>", 0), 0u);
    EXPECT_TRUE(Testing::TraceFile::Load(trace).Problems().empty());
    std::ifstream in(report);
    const auto json = nlohmann::json::parse(in);
    // The report agrees with the command: five frames played, and an end by limit rather than by
    // the content.
    EXPECT_EQ(json["frames"], 5);
    EXPECT_EQ(json["end"], "limit");
}
