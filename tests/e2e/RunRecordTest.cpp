// What a whole run of the bundled episode reports: the summary, the trace and the report, late
// scenes, untimed runs compared byte for byte, and a run ended by Ctrl-C or SIGTERM.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/Cli.h"
#include "app/Interrupt.h"
#include "app/PlayOptions.h"
#include "app/Player.h"
#include "platform/base/Log.h"
#include "platform/scene/World.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TraceFile.h"

using namespace Velmora::App;

namespace {

// Plays the bundled episode, or an altered copy of it, and checks what the run leaves behind.
// Outputs owns a folder and the paths in it: Options points a quiet run at them, Play runs it to
// the end and gives its exit code, and only then can the files be read back through ReadFile,
// Report or TraceFile. The late-scene test also reads the recorder directly, and the SIGTERM test
// plays in a forked child whose log comes back through a pipe. The in-process tests hold a
// CaptureSink while the run lasts.
std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A quiet run of an episode writing its summary, trace and report into a folder.
struct Outputs {
    // Stays the first member: members are initialised in the order they are declared, and each
    // path below is built from folder.Path().
    Testing::TempFolder folder{"velmora-record"};
    std::filesystem::path trace = folder.Path() / "trace.json";
    std::filesystem::path report = folder.Path() / "report.json";
    std::filesystem::path summary = folder.Path() / "summary.txt";
    std::filesystem::path html = folder.Path() / "run.html";

    // Leaves the summary stream unset, since only Play opens that file. Without an argument the
    // episode path stays empty, which plays the bundled episode.
    PlayOptions Options(const std::filesystem::path& episode = {}) const {
        PlayOptions o;
        o.episode = episode;
        o.console = false;
        o.progress = false;
        o.trace = trace;
        o.report = report;
        o.html = html;
        return o;
    }
    // Plays, the summary going to its file.
    int Play(PlayOptions options, std::function<void(const Engine::World&, const RunRecorder&)> observer = {}) const {
        // The options are a copy, so a caller's own set never holds this stream. It is set before
        // the options move into the Player, and closed after Run so that the whole summary is on
        // disk when a test reads it.
        std::FILE* out = std::fopen(summary.c_str(), "wb");
        options.summaryStream = out;
        Player player(std::move(options));
        // A default-constructed std::function tests false, so without an observer none is
        // installed.
        if (observer) player.SetFrameObserver(std::move(observer));
        const int code = player.Run();
        std::fclose(out);
        return code;
    }
    nlohmann::json Report() const { return nlohmann::json::parse(ReadFile(report)); }
};

// Searching backwards from position 0 can only match at the start, so the test below means "begins
// with". Each kept line gets a newline back, so the result equals an untimed summary only if that
// one ends in a newline too.
std::string WithoutWallLines(const std::string& text) {
    std::istringstream in(text);
    std::string out;
    for (std::string line; std::getline(in, line);)
        if (line.rfind("  wall", 0) != 0) out += line + "\n";
    return out;
}

}  // namespace

TEST(RunRecord, TheTraceDrawsEveryTrackInOrderAndTheReportHoldsTheSameRecord) {
    Outputs out;
    Engine::CaptureSink log;
    ASSERT_EQ(out.Play(out.Options()), 0);

    const Testing::TraceFile trace = Testing::TraceFile::Load(out.trace);
    ASSERT_TRUE(trace.Problems().empty()) << trace.Problems().front();
    std::vector<std::string> tracks = trace.Tracks();
    // The run journal's tracks (one per subsystem that noted something) follow the counters.
    std::set<std::string> subsystems;
    // The set folds the notes down to one entry per subsystem, the same count as the journal's
    // tracks.
    const nlohmann::json notes = out.Report()["notes"];
    for (const auto& n : notes) subsystems.insert(n["subsystem"].get<std::string>());
    // Guards the iterator sums below: four fixed tracks and then one per subsystem must exist
    // before that range is compared and erased. The range is compared as a set, so the order of
    // the journal's tracks is left open.
    ASSERT_GE(tracks.size(), 4u + subsystems.size());
    EXPECT_EQ(std::set<std::string>(tracks.begin() + 4, tracks.begin() + 4 + static_cast<long>(subsystems.size())),
              subsystems);
    tracks.erase(tracks.begin() + 4, tracks.begin() + 4 + static_cast<long>(subsystems.size()));
    // The story scenes, then the packs: the global one, the main menu's and one per story scene.
    ASSERT_EQ(tracks.size(), 4u + 16 + 18);
    EXPECT_EQ(std::vector<std::string>(tracks.begin(), tracks.begin() + 5),
              (std::vector<std::string>{"Application states", "Chapter states", "Signals", "Counters",
                                        "Story_010_TownSchool"}));
    // With the journal's tracks erased, 0 to 3 are the fixed tracks, 4 to 19 the 16 scenes and 20
    // to 37 the 18 packs, 38 in all.
    EXPECT_EQ(tracks[19], "Story_170_Epilogue");
    EXPECT_EQ(tracks[20], "GlobalAssets") << "packs after the scenes, in the order they were first met";
    EXPECT_EQ(tracks[21], "Pack_MenuScene");
    EXPECT_EQ(trace.CounterNames(),
              (std::set<std::string>{"frame cost (us)", "packs loading", "packs resident", "story scenes resident"}));
    EXPECT_EQ(trace.Instants("Signals").size(), 32u) << "15 LoadNextScene, 16 scene finishes and the chapter's finish";

    // A scene: loading, then resident holding its playing; a chapter state names its scene.
    const auto lake = trace.Slices("Story_020_Lake");
    // The indexes below need exactly three slices. The outer "resident" comes before the "playing"
    // nested in it, although both belong to the same scene.
    ASSERT_EQ(lake.size(), 3u);
    EXPECT_EQ(lake[0].name, "loading");
    EXPECT_EQ(lake[1].name, "resident");
    EXPECT_EQ(lake[2].name, "playing");
    EXPECT_EQ(lake[2].depth, 1);
    EXPECT_GE(lake[2].begin, lake[1].begin);
    EXPECT_LE(lake[2].end, lake[1].end);
    bool stateInLake = false;
    // Slices without a scene argument give the empty default instead of throwing, so every chapter
    // state can be asked.
    for (const auto& s : trace.Slices("Chapter states")) stateInLake |= s.args.value("scene", "") == "Story_020_Lake";
    EXPECT_TRUE(stateInLake);

    const nlohmann::json report = out.Report();
    EXPECT_EQ(report["end"], "chapterFinished");
    EXPECT_EQ(report["exitCode"], 0);
    ASSERT_EQ(report["scenes"].size(), 16u);
    EXPECT_EQ(report["scenes"][0]["slack"], 0.0) << "the story waits for its first scene";
    // Starts at 1 because the first scene has no slack. The others have 2 - 2/72, about 1.972 s,
    // at 72 frames a second.
    for (size_t i = 1; i < 16; ++i) {
        SCOPED_TRACE(report["scenes"][i]["name"].get<std::string>());
        // Loaded two frames after LoadNextScene, two seconds before the scene finish that starts it.
        EXPECT_NEAR(report["scenes"][i]["slack"].get<double>(), 2.0 - 2.0 / 72, 1e-6);
    }
    EXPECT_EQ(report["packs"].size(), 18u);  // with the main menu's
    EXPECT_EQ(report["signals"].size(), 32u);
    EXPECT_TRUE(report["messages"].empty());
    EXPECT_TRUE(report["notes"].is_array());
    // Every frame is counted once, in its scene or before the first.
    const nlohmann::json& timing = report["timing"];
    int64_t inScenes = 0;
    for (const auto& s : timing["scenes"]) {
        EXPECT_GT(s["frames"].get<int64_t>(), 0) << s["scene"];
        EXPECT_LE(s["maxMicros"].get<double>(), timing["frameCost"]["maxMicros"].get<double>());
        inScenes += s["frames"].get<int64_t>();
    }
    EXPECT_EQ(timing["frameCost"]["frames"], report["frames"]);
    EXPECT_LT(inScenes, report["frames"].get<int64_t>());
    // Some frames pass before the first scene, so the sum stays below the total, yet the scenes
    // must hold over nine tenths of it: of 1000 frames, at least 901.
    EXPECT_GT(inScenes, report["frames"].get<int64_t>() * 9 / 10);
}

TEST(RunRecord, UntimedRunsWriteTheSameBytesAndATimedSummaryDiffersOnlyOnItsWallLines) {
    Outputs first, second, timed;
    Engine::CaptureSink log;
    PlayOptions a = first.Options(), b = second.Options(), c = timed.Options();
    // Goes through pointers so that the three option sets themselves change, not copies in the
    // list.
    for (PlayOptions* o : {&a, &b, &c}) o->seconds = 120;  // five scenes
    // Wall-clock figures vary from run to run, so the byte comparison needs them off in both runs.
    // The third set keeps its default, which is timed.
    a.timing = b.timing = false;
    ASSERT_EQ(first.Play(a), 0);
    ASSERT_EQ(second.Play(b), 0);
    ASSERT_EQ(timed.Play(c), 0);

    const std::string summary = ReadFile(first.summary);
    EXPECT_EQ(summary, ReadFile(second.summary));
    EXPECT_EQ(ReadFile(first.trace), ReadFile(second.trace));
    EXPECT_EQ(ReadFile(first.report), ReadFile(second.report));
    EXPECT_EQ(ReadFile(first.html), ReadFile(second.html));
    EXPECT_NE(ReadFile(first.html), ReadFile(timed.html));
    EXPECT_EQ(summary.find("wall"), std::string::npos) << summary;
    EXPECT_EQ(ReadFile(first.trace).find("frame cost"), std::string::npos);
    EXPECT_FALSE(first.Report().contains("timing"));

    const std::string timedSummary = ReadFile(timed.summary);
    EXPECT_NE(timedSummary, summary);
    // Whatever timing adds to the summary must stand on lines of its own that begin with "  wall";
    // a figure added to another line would break this.
    EXPECT_EQ(WithoutWallLines(timedSummary), summary);
    EXPECT_NE(timedSummary.find("  wall frame cost: median "), std::string::npos) << timedSummary;
    EXPECT_TRUE(std::regex_search(timedSummary,
                                  std::regex("  wall  Story_020_Lake +[0-9.]+ +[0-9.]+ +[0-9.]+ +[0-9.]+ +[0-9]+\n")))
        << timedSummary;
}

// Loads take 400 frames (5.6 s): every scene after the first arrives after its start signal and
// replaces the one before it in the frame it arrives.
TEST(RunRecord, LateScenesShowHowLateTheyWereAndTheScenesTheyReplacedAsUnloaded) {
    Testing::TempFolder episode("velmora-late");
    std::filesystem::copy(BundledEpisode(), episode.Path(), std::filesystem::copy_options::recursive);
    std::string settings = ReadFile(episode.Path() / "episode.json");
    // The text to replace is 22 characters long, from the opening quote to the 2. If the episode
    // spells the setting otherwise, find returns npos and replace throws std::out_of_range, so the
    // test can't go on with the short latency.
    settings.replace(settings.find("\"loadLatencyFrames\": 2"), 22, "\"loadLatencyFrames\": 400");
    episode.Write("episode.json", settings);

    Outputs out;
    Engine::CaptureSink log;
    PlayOptions options = out.Options(episode.Path());
    options.printSummary = false;
    // Made here and not through Play, whose Player is gone when it returns: the recorder is read
    // from this one after the run.
    Player run(options);
    ASSERT_EQ(run.Run(), 0);
    const RunRecorder& r = *run.Record();
    ASSERT_EQ(r.Scenes().size(), 16u);
    for (size_t i = 0; i < r.Scenes().size(); ++i) {
        const auto& s = r.Scenes()[i];
        SCOPED_TRACE(s.name);
        ASSERT_TRUE(s.Slack());
        // 2 - 400/72 is about -3.556 s, negative because the scene came after its start signal.
        // The tolerance of 0.03 s is a little over two frames.
        if (i > 0) {
            EXPECT_NEAR(*s.Slack(), 2.0 - 400.0 / 72, 0.03);
        }
        // The last scene has no successor to replace it, and the checks below read the scene at i
        // + 1.
        if (i + 1 == r.Scenes().size()) continue;
        EXPECT_NE(s.unloaded, RunRecorder::NONE) << "it left the world when the next scene replaced it";
        EXPECT_GE(s.unloaded, s.finished);
        EXPECT_DOUBLE_EQ(s.unloaded, r.Scenes()[i + 1].loaded);
    }
    // One per late scene, and the default viewer's aims at the orchestra's groups (warnings) and
    // strings (errors), which are not there yet when the script reaches them. Its menu steps wait
    // for the menu, however slowly it loads.
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning), 15u + 4u);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 4u);
    // The recorder keeps warnings and errors in one list, 23 in all, and a late scene's warning
    // comes first.
    EXPECT_EQ(r.Messages().size(), 15u + 4u + 4u);
    EXPECT_EQ(r.Messages()[0].text, "Scene loaded after the signal");

    const Testing::TraceFile trace = Testing::TraceFile::Load(out.trace);
    ASSERT_TRUE(trace.Problems().empty()) << trace.Problems().front();
    const auto school = trace.Slices("Story_010_TownSchool");
    ASSERT_EQ(school.size(), 3u);
    EXPECT_EQ(school[1].name, "resident");
    EXPECT_LT(school[1].end, trace.Slices("Story_170_Epilogue").back().end) << "no longer resident to the end";
    EXPECT_LT(out.Report()["scenes"][5]["slack"].get<double>(), -3.5);
}

TEST(RunRecord, AnInterruptedRunClosesItsRecordWritesItAndExits130) {
    Outputs out;
    Engine::CaptureSink log;
    // Asks for the interrupt from inside the run, so the frame it ends on is known: the summary
    // and the report must both say exactly 5000.
    const int code = out.Play(out.Options(), [](const Engine::World& world, const RunRecorder&) {
        if (world.GetClock().FrameCount() == 5000) InterruptScope::Request(SIGINT);
    });
    EXPECT_EQ(code, EXIT_INTERRUPTED);
    const std::string summary = ReadFile(out.summary);
    EXPECT_EQ(summary.rfind("Episode 1: interrupted by SIGINT\n  5000 frames, ", 0), 0u) << summary;
    const nlohmann::json report = out.Report();
    EXPECT_EQ(report["end"], "interrupted");
    EXPECT_EQ(report["signal"], "SIGINT");
    EXPECT_EQ(report["exitCode"], 130);
    EXPECT_EQ(report["frames"], 5000);
    EXPECT_NE(ReadFile(out.html).find("\"end\":\"interrupted\""), std::string::npos) << "the page of the run so far";
    const Testing::TraceFile trace = Testing::TraceFile::Load(out.trace);
    EXPECT_TRUE(trace.Problems().empty()) << trace.Problems().front();
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Info, "Interrupted by SIGINT"));
    EXPECT_EQ(InterruptScope::Signal(), SIGINT) << "read until the next run starts";
}

// A child process plays for minutes of wall time; SIGTERM ends it between two frames.
TEST(RunRecord, SigtermEndsAPlayingProcessWithItsSummaryTraceAndReport) {
    Outputs out;
    int errPipe[2];
    ASSERT_EQ(pipe(errPipe), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child's summary goes to stdout, which now is the summary file; the log on stderr
        // goes into the pipe. Once stderr is a duplicate of the write end, both original
        // descriptors can be closed.
        std::FILE* summary = std::freopen(out.summary.c_str(), "wb", stdout);
        dup2(errPipe[1], STDERR_FILENO);
        close(errPipe[0]);
        close(errPipe[1]);
        if (!summary) _exit(99);
        const int code = RunCli({"play", "--keep-playing", "--seconds", "1000000", "--no-progress", "--trace",
                                 out.trace.string(), "--report", out.report.string()});
        // _exit doesn't flush stdio, so the summary is flushed first. It also skips the exit
        // handlers inherited from the test process.
        std::fflush(stdout);
        _exit(code);
    }
    // The parent must give up its own write end, or read would never report the end of the log
    // after the child exits.
    close(errPipe[1]);
    // Signalled once the story plays (the log has come that far), then the log is read to its end.
    std::string err;
    bool signalled = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd p{errPipe[0], POLLIN, 0};
        // Waits at most a second at a time, so the deadline is still checked while the child is
        // silent.
        if (poll(&p, 1, 1000) <= 0) continue;
        char buf[4096];
        const ssize_t n = read(errPipe[0], buf, sizeof buf);
        if (n <= 0) break;
        err.append(buf, static_cast<size_t>(n));
        // Searches all the text so far, because the words may be split between two reads. Reading
        // goes on after the signal, so the child can't block on a full pipe while it writes its
        // last log lines.
        if (!signalled && err.find("Scene Finished") != std::string::npos) {
            kill(child, SIGTERM);
            signalled = true;
        }
    }
    close(errPipe[0]);
    // A child that never got SIGTERM would play on and leave waitpid waiting, so it is killed
    // first. The child is reaped before the assertion on signalled can leave the test.
    if (!signalled) kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(signalled) << err.substr(0, 2000);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by the signal instead of cleanly";
    // SIGTERM gives 130 as SIGINT does, so the signal's name in the report is what tells the two
    // apart.
    EXPECT_EQ(WEXITSTATUS(status), 130);
    EXPECT_NE(err.find("Interrupted by SIGTERM"), std::string::npos);
    const std::string summary = ReadFile(out.summary);
    EXPECT_EQ(summary.rfind("Episode 1: interrupted by SIGTERM\n", 0), 0u) << summary;
    EXPECT_NE(summary.find("  wall frame cost"), std::string::npos);
    EXPECT_EQ(out.Report()["signal"], "SIGTERM");
    EXPECT_EQ(out.Report()["exitCode"], 130);
    const Testing::TraceFile trace = Testing::TraceFile::Load(out.trace);
    EXPECT_TRUE(trace.Problems().empty()) << trace.Problems().front();
}
