// Player: `velmora play`. Reads what the run needs (the episode's settings, its content check, the
// viewer, the headset), builds a run session over the episode and boots its boot scene, steps frames
// headless until the application quits, a frame / time limit is reached or the run is interrupted,
// then prints a summary and writes the trace, the report and the page asked for.
// Exit codes (app/Cli.h): 0 clean run, 1 errors were logged and --strict was given, 2 refused
// (content could not be loaded, an output file cannot be written), 130 interrupted.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/PlayOptions.h"
#include "app/RunRecorder.h"
#include "app/Watch.h"

namespace Engine {
class World;
}

namespace Velmora::App {

class OutputFile;
class ProgressBar;
class RunSession;

struct RunSummary {
    std::string episode;  // the episode's name
    uint32_t seed = 0;    // of the run's random source
    int64_t frames = 0;
    double simulatedSeconds = 0.0;  // unscaled game time
    double storySeconds = 0.0;      // game time
    double wallSeconds = 0.0;
    int64_t warnings = 0;
    int64_t errors = 0;
    bool quitByApplication = false;
    bool chapterFinished = false;
    bool storyEnded = false;       // the master timeline reached its end (how an editor-pipeline run ends)
    bool hitEpisodeLimit = false;  // stopped at the episode's maxSeconds
    int interruptedBy = 0;         // the signal that ended the run, 0 when none did
    int exitCode = 0;
    bool timed = true;  // wall-clock figures were measured (not --no-timing)
    // Main-thread cost of a frame (the world's whole step) over the run; empty when not timed.
    RunRecorder::FrameCost frameCost;
};

// How a run ended: a key for scripts and the summary's words.
struct RunEnd {
    const char* key;
    const char* words;
};
RunEnd EndOf(const RunSummary& summary);

class Player {
public:
    explicit Player(PlayOptions options) : options_(std::move(options)) {}
    int Run();
    const RunSummary& Summary() const { return summary_; }
    // What the run did; kept after Run returns.
    const RunRecorder* Record() const { return recorder_.get(); }
    // The values watched (--watch); null without any. Kept after Run returns.
    const WatchRecord* Watches() const { return watches_.get(); }
    // Called after every frame with the world and the record so far (tests follow a run with it).
    void SetFrameObserver(std::function<void(const Engine::World&, const RunRecorder&)> observer) {
        frameObserver_ = std::move(observer);
    }
    // Ends the run before the next frame, as a frame limit would (a window closed, say).
    void RequestStop() { stopRequested_ = true; }

private:
    struct Plan;
    struct Played;

    std::optional<Plan> ReadPlan() const;
    bool BuildSession(RunSession& session, Plan& plan);
    Played PlayFrames(RunSession& session, const Plan& plan, ProgressBar& bar);
    bool Ended(const Engine::World& world, const Plan& plan, Played& played) const;
    size_t FramesAtMost(const Plan& plan) const;
    void Summarise(RunSession& session, const Plan& plan, const Played& played);
    // Writes the trace, the report and the page (files opened before the run) and settles the exit code.
    void WriteOutputs(OutputFile& trace, OutputFile& report, OutputFile& html);
    void PrintSummary() const;
    void ApplyStartInMenu() const;
    void ApplyStart() const;
    static bool StoryPlayedToItsEnd();

    PlayOptions options_;
    RunSummary summary_;
    std::unique_ptr<RunRecorder> recorder_;
    std::unique_ptr<WatchRecord> watches_;
    std::function<void(const Engine::World&, const RunRecorder&)> frameObserver_;
    bool stopRequested_ = false;
};

}  // namespace Velmora::App
