// Every kind of file an episode is made of reports its faults in one shape, naming the file and the
// place, through `velmora check`; special files where a file should be are refused at once.
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/Check.h"
#include "app/Cli.h"
#include "platform/base/Log.h"
#include "tests/support/PipeWatchdog.h"
#include "tests/support/TempFolder.h"

using namespace Velmora::App;

namespace {

// Put compares a case's text with these two markers by content, so neither can serve as the real
// content of a file.
constexpr const char* PIPE = "<a named pipe>";
constexpr const char* HUGE_FILE = "<a file past the size cap>";

// A small clean episode, plus the file of a case. Special texts make a pipe or an oversized file.
struct Episode : Testing::TempFolder {
    // The pipes made by Put, handed to ReturnsWithoutWaiting along with the call that might block
    // on them.
    std::vector<std::filesystem::path> pipes;
    Episode() : Testing::TempFolder("velmora-outside") {
        Write("episode.json", R"({"bootScene": "scenes/Boot"})");
        Write("scenes/Boot.scene.json", R"({"objects": [{"name": "Empty"}]})");
    }
    // Adds a file or replaces one of the clean episode's own, so a case can break episode.json
    // itself. The two special kinds need their folder made and the old file removed first, since
    // mkfifo fails on a path that exists.
    void Put(const std::string& relative, const std::string& text) {
        const std::filesystem::path path = Path() / relative;
        if (text == PIPE || text == HUGE_FILE) {
            std::filesystem::create_directories(path.parent_path());
            std::filesystem::remove(path);
        }
        if (text == PIPE) {
            // A failed ASSERT only leaves Put, not the calling test, and the path is then not
            // listed in pipes.
            ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
            pipes.push_back(path);
        } else if (text == HUGE_FILE) {
            // resize_file needs an existing file, so a small one is written first and then
            // stretched to 300 MiB, past the 256 MiB cap that the expected message names.
            Write(relative, "{}");
            std::filesystem::resize_file(path, 300u * 1024 * 1024);  // sparse: takes no room
        } else {
            Write(relative, text);
        }
    }
    // What `velmora check` prints (its findings on the error stream, then the total), line by line,
    // and its exit code.
    std::vector<std::string> Check(int& exitCode) {
        // One temporary file takes both streams of the check, so findings and total come back in a
        // single list.
        std::FILE* out = std::tmpfile();
        const bool returned =
            Testing::ReturnsWithoutWaiting([&] { exitCode = RunCheck({Path().string()}, out, out); }, pipes);
        // EXPECT and not ASSERT, because a fatal assertion can only stand in a function that
        // returns void. The caller's exit code keeps its starting -1 if RunCheck never sets it.
        EXPECT_TRUE(returned) << "the check waited on a named pipe";
        std::rewind(out);
        std::vector<std::string> lines;
        char buffer[2048];
        // The buffer holds 2047 characters and the end mark, so a longer line would come back as
        // several entries and match no expected message.
        while (std::fgets(buffer, sizeof buffer, out)) {
            std::string line(buffer);
            if (!line.empty() && line.back() == '\n') line.pop_back();
            lines.push_back(line);
        }
        std::fclose(out);
        return lines;
    }
};

}  // namespace

TEST(OutsideFiles, EachKindOfFileNamesTheFileAndThePlaceOfItsFault) {
    {
        // The baseline: the untouched episode must pass with code 0, so a failure in a case below
        // comes from the file that case puts in.
        Episode clean;
        int code = -1;
        const std::vector<std::string> lines = clean.Check(code);
        EXPECT_EQ(code, 0) << ::testing::PrintToString(lines);
    }
    struct Case {
        const char* what;
        std::string file;
        std::string text;
        std::string message;  // a whole line of the check, after "velmora: error: "; {root} is the episode folder
        // An empty first member means that the case needs no second file.
        std::pair<std::string, std::string> also = {};  // another file the case needs
    };
    const std::string pipe = "it is a named pipe, not a regular file";
    const std::vector<Case> cases = {
        // Malformed JSON: line and column.
        {"settings", "episode.json", "{\n  \"bootScene\": \"scenes/Boot\",\n  ]\n}",
         "{root}/episode.json:3:3: malformed JSON: syntax error while parsing object key - unexpected ']'; expected "
         "string literal"},
        {"scene", "scenes/Bad.scene.json", "{\"objects\": [\n  {\"name\": \"A\"}\n  {\"name\": \"B\"}\n]}",
         "scenes/Bad.scene.json:3:3: malformed JSON: syntax error while parsing array - unexpected '{'; expected ']'"},
        {"template", "templates/T.template.json", "{\"name\": \"T\",\n \"layer\": 1e999}",
         "templates/T.template.json:2:11: malformed JSON: number overflow parsing '1e999'"},
        {"asset", "assets/A.asset.json", "{\"type\": \"SceneRepresentation\"\n\n  \"sceneName\": \"X\"}",
         "assets/A.asset.json:3:13: malformed JSON: syntax error while parsing object - unexpected string literal; "
         "expected '}'"},
        {"timeline", "timelines/T.timeline.json", "{\"type\": \"TimelineAsset\", \"tracks\": [}",
         "timelines/T.timeline.json:1:38: malformed JSON: syntax error while parsing value - unexpected '}'; expected "
         "'[', '{', or a literal"},
        {"viewer script", "viewers/v.viewer.json", "{\"events\": [\n  {\"at\": 1,, \"kind\": \"recentre\"}\n]}",
         "viewers/v.viewer.json:2:12: malformed JSON: syntax error while parsing object key - unexpected ','; expected "
         "string literal"},
        {"sound package", "sound/P.pck", "{\"banks\": [\n  {\"name\": \"Init\",}\n]}",
         "sound/P.pck:2:19: malformed JSON: syntax error while parsing object key - unexpected '}'; expected string "
         "literal"},
        {"sound bank", "sound/Extra.bnk", "[" + std::string(250, '[') + "]",
         "sound/Extra.bnk:1:201: malformed JSON: nested deeper than 200 levels"},
        // A bad value: its JSON pointer.
        {"setting", "episode.json", R"({"bootScene": "scenes/Boot", "frameRate": "fast"})",
         "{root}/episode.json: /frameRate: expected a number of frames per second, 1 to 1000, got the text \"fast\""},
        {"scene value", "scenes/Bad.scene.json", R"({"objects": [{"name": "A", "children": [{"name": 3}]}]})",
         "scenes/Bad.scene.json: /objects/0/children/0/name: expected a text, got the number 3"},
        {"template value", "templates/T.template.json", R"({"name": "T", "layer": 40})",
         "templates/T.template.json: /layer: expected a layer from 0 to 31, got the number 40"},
        {"asset value", "assets/A.asset.json", R"({"type": "SceneRepresentation", "scene": 3})",
         "assets/A.asset.json: /scene: expected {\"ref\": \"Path/To/Object\"}, {\"asset\": \"key\"} or null, got the "
         "number 3"},
        {"timeline value", "timelines/T.timeline.json", R"({"type": "TimelineAsset", "tracks": 3})",
         "timelines/T.timeline.json: /tracks: expected a list, got the number 3"},
        {"viewer value", "viewers/v.viewer.json", R"({"events": [{"at": "soon", "kind": "recentre"}]})",
         "viewers/v.viewer.json: /events/0/at: expected a time in seconds, 0 or more, got a string \"soon\""},
        {"package value", "sound/P.pck",
         R"({"banks": [{"name": "Init", "events": [{"name": "E", "duration": "long"}]}]})",
         "sound/P.pck: /banks/0/events/0/duration: expected a number, got string"},
        {"bank value", "sound/deeper/Extra.bnk", R"({"name": "Other"})",
         "sound/deeper/Extra.bnk: /name: bank name \"Other\" does not match the file name \"Extra\""},
        // What episode.json names must be there.
        {"boot scene", "episode.json", R"({"bootScene": "scenes/Nope"})",
         "{root}/episode.json: /bootScene: no scene has the key 'scenes/Nope'"},
        {"default viewer", "episode.json", R"({"bootScene": "scenes/Boot", "viewer": "viewers/none"})",
         "{root}/episode.json: /viewer: cannot read 'viewers/none.viewer.json': no such file"},
        {"default viewer elsewhere",
         "episode.json",
         R"({"bootScene": "scenes/Boot", "viewer": "scripts/a"})",
         "scripts/a.viewer.json: /events: expected an array of events, got a number 3",
         {"scripts/a.viewer.json", R"({"events": 3})"}},
        // Special files and files past the cap are refused, without waiting.
        {"settings pipe", "episode.json", PIPE, "{root}/episode.json: cannot be read: " + pipe},
        {"scene pipe", "scenes/Pipe.scene.json", PIPE,
         "scenes/Pipe.scene.json: cannot read 'scenes/Pipe.scene.json': " + pipe},
        {"template pipe", "templates/T.template.json", PIPE,
         "templates/T.template.json: cannot read 'templates/T.template.json': " + pipe},
        {"viewer pipe", "viewers/v.viewer.json", PIPE,
         "viewers/v.viewer.json: cannot read 'viewers/v.viewer.json': " + pipe},
        {"package pipe", "sound/P.pck", PIPE, "sound/P.pck: cannot read 'sound/P.pck': " + pipe},
        {"huge viewer", "viewers/huge.viewer.json", HUGE_FILE,
         "viewers/huge.viewer.json: cannot read 'viewers/huge.viewer.json': it is larger than 256 MiB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder for each case, so that no fault is left over for the next one.
        Episode episode;
        episode.Put(c.file, c.text);
        // Used where episode.json points at a viewer outside the viewers folder: the settings are
        // sound, and the fault expected is in the second file.
        if (!c.also.first.empty()) episode.Put(c.also.first, c.also.second);
        std::string expected = "velmora: error: " + c.message;
        // Faults in episode.json are reported with the full path, the others relative to the
        // episode. The folder is known only once the Episode exists, so the 6 characters of
        // "{root}" are swapped for it here.
        if (const size_t at = expected.find("{root}"); at != std::string::npos)
            expected.replace(at, 6, episode.Path().string());
        int code = -1;
        const std::vector<std::string> lines = episode.Check(code);
        EXPECT_EQ(code, 1);
        // The message must equal a whole line, but other lines may stand beside it, such as the
        // total or a further finding.
        EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end()) << expected << "\n in:\n"
                                                                                << ::testing::PrintToString(lines);
    }
}

// The counterpart of the check for `velmora play`: the same refusal must come as a logged error
// and exit code 2, where the check gives 1.
TEST(OutsideFiles, PlayRefusesAPipeForItsSettingsOrViewerAtOnce) {
    struct Case {
        const char* pipe;     // where the pipe is
        const char* message;  // what the log says
    } cases[] = {
        {"episode.json", "episode.json: cannot be read: it is a named pipe, not a regular file"},
        {"elsewhere/v.viewer.json", "cannot read the viewer script: it is a named pipe, not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pipe);
        // Set up before RunCli, so that the errors logged during the call are there to look up
        // afterwards.
        Engine::CaptureSink log;
        Episode episode;
        episode.Put(c.pipe, PIPE);
        int code = -1;
        // Both cases pass this path, but only the second puts a pipe there. In the first the file
        // does not exist, and the log must still name the settings, so their fault has to be
        // reported whatever the viewer is.
        const std::string viewer = (episode.Path() / "elsewhere/v.viewer.json").string();
        EXPECT_TRUE(Testing::ReturnsWithoutWaiting(
            [&] {
                // The frame limit is there so that a run which starts in spite of the pipe would
                // end by itself after two frames.
                code = RunCli({"play", episode.Path().string(), "--frames", "2", "--viewer", viewer});
            },
            episode.pipes));
        EXPECT_EQ(code, 2);
        EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, c.message)) << ::testing::PrintToString(log.Messages());
    }
}
