// The bundled episode played twice in one process: the second run starts from the state the first
// did, even when what came before it left the process-wide pieces of the system dirty, so the two
// run records are the same (but for wall-clock figures).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "app/PlayOptions.h"
#include "app/Player.h"
#include "core/ApplicationEvents.h"
#include "core/ConfigurationLoader.h"
#include "core/flow/StateChanges.h"
#include "platform/base/Log.h"
#include "platform/physics/Physics.h"
#include "platform/render/QualitySettings.h"
#include "tests/support/TempFolder.h"
#include "timeline/TimelinePlayerBehaviour.h"

using namespace Velmora;
using namespace Velmora::App;

namespace {

// Everything a run leaves to read, as lines; nothing measured on the wall clock.
struct RunRecord {
    int exitCode = -1;
    std::vector<std::string> summary;
    std::vector<std::string> record;
    std::vector<std::string> log;
    std::string trace;
};

std::vector<std::string> SummaryLines(const RunSummary& s) {
    return {fmt::format("frames {}", s.frames), fmt::format("simulated {}", s.simulatedSeconds),
            fmt::format("story {}", s.storySeconds), fmt::format("warnings {} errors {}", s.warnings, s.errors),
            fmt::format("quit {} chapter finished {} story ended {}", s.quitByApplication, s.chapterFinished,
                        s.storyEnded)};
}

std::vector<std::string> RecordLines(const RunRecorder& r) {
    std::vector<std::string> out;
    for (const auto& s : r.States())
        out.push_back(fmt::format("state {} {} {} {}", s.chapter, s.name, s.entered, s.exited));
    for (const auto& s : r.Scenes())
        out.push_back(
            fmt::format("scene {} {} {} {} {} {}", s.name, s.loadStarted, s.loaded, s.started, s.finished, s.unloaded));
    for (const auto& p : r.Packs())
        out.push_back(fmt::format("pack {} {} {} {} {}", p.id, p.loadStarted, p.loaded, p.unloaded, p.interrupted));
    for (const auto& s : r.Signals()) out.push_back(fmt::format("signal {} {} {}", s.name, s.time, s.storyTime));
    out.push_back(fmt::format("most story scenes {} chapter finishes {} packs {} / {}", r.MaxStoryScenesResident(),
                              r.ChapterFinishCount(), r.PacksLoaded(), r.PacksUnloaded()));
    return out;
}

RunRecord Play(const std::filesystem::path& trace) {
    Engine::CaptureSink log;
    PlayOptions options;
    options.console = false;
    options.progress = false;
    options.printSummary = false;
    options.trace = trace;
    options.timing = false;  // wall-clock figures differ from run to run
    Player player(options);
    RunRecord out;
    out.exitCode = player.Run();
    out.summary = SummaryLines(player.Summary());
    if (player.Record()) out.record = RecordLines(*player.Record());
    // Instance ids are unique for the process, so they differ from run to run; the rest may not.
    for (const Engine::LogRecord& r : log.Records())
        out.log.push_back(
            fmt::format("{} {} {} {} {}", r.frame, r.time, Engine::ToString(r.level), r.context, r.message));
    std::ifstream in(trace, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    out.trace = text.str();
    return out;
}

// What a careless earlier run or test could leave behind: handlers of its objects on the static
// events, configuration of its own, settings changed and not put back.
void LeaveTheProcessDirty() {
    ApplicationEvents::LoadNextScene.Subscribe([] { Engine::Log::Error("a handler left by an earlier run"); });
    StateChanges::OnStateEntered.Subscribe(
        [](const IFSM*, const std::string& state) { Engine::Log::Warning("an earlier run hears {0}", state); });
    ConfigurationLoader::Install([](const std::string&) { return std::shared_ptr<SettingsHolder>(); },
                                 [](const std::string&) { return std::shared_ptr<BuildPipeline::BuildOutput>(); });
    TimelinePlayerBehaviour::SetApplicationPlaying(false);
    Engine::QualitySettings::pixelLightCount = 7;
    Engine::Physics::SetQueriesHitTriggers(false);
    Engine::Log::SetClock(123456, 9876.5);
}

}  // namespace

TEST(RepeatedRun, TwoPlaysInOneProcessGiveTheSameRecord) {
    Testing::TempFolder folder("velmora-repeated-run");
    const RunRecord first = Play(folder.Path() / "first.json");
    LeaveTheProcessDirty();
    const RunRecord second = Play(folder.Path() / "second.json");

    ASSERT_EQ(first.exitCode, 0);
    EXPECT_EQ(second.exitCode, first.exitCode);
    EXPECT_EQ(second.summary, first.summary);
    EXPECT_EQ(second.record, first.record);
    EXPECT_EQ(second.log, first.log);
    EXPECT_FALSE(first.trace.empty());
    EXPECT_TRUE(second.trace == first.trace) << "the two traces differ";
    // The run really played the story, so the records compared are not both empty.
    EXPECT_GT(first.record.size(), 40u);
}
