// Player: `velmora play`. Boots an episode's boot scene in a fresh world and steps frames headless
// until the application quits or a frame / time limit is reached, then prints a summary.
// Exit codes: 0 clean run, 1 errors were logged and --strict was given, 2 content could not be loaded.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/PlayOptions.h"
#include "app/RunRecorder.h"

namespace Engine {
class World;
}

namespace Velmora::App {

struct RunSummary {
    int64_t frames = 0;
    double simulatedSeconds = 0.0;  // unscaled game time
    double storySeconds = 0.0;      // game time
    double wallSeconds = 0.0;
    int64_t warnings = 0;
    int64_t errors = 0;
    bool quitByApplication = false;
    bool chapterFinished = false;
    bool storyEnded = false;  // the master timeline reached its end (how an editor-pipeline run ends)
    // Main-thread cost of a frame (the world's whole step), in microseconds.
    double frameMedianMicros = 0.0;
    double frameP99Micros = 0.0;
    double frameMaxMicros = 0.0;
};

class Player {
public:
    explicit Player(PlayOptions options) : options_(std::move(options)) {}
    int Run();
    const RunSummary& Summary() const { return summary_; }
    // What the run did; kept after Run returns.
    const RunRecorder* Record() const { return recorder_.get(); }
    // The main-thread cost of each frame played (the world's whole step), in microseconds, in
    // frame order; kept after Run returns (benchmarks pick the frames they measure from it).
    const std::vector<float>& FrameCosts() const { return frameMicros_; }
    // Called after every frame with the world and the record so far (tests follow a run with it).
    void SetFrameObserver(std::function<void(const Engine::World&, const RunRecorder&)> observer) {
        frameObserver_ = std::move(observer);
    }

private:
    void PrintSummary(const std::string& episodeName) const;
    void ApplyStart() const;
    static bool StoryPlayedToItsEnd();

    PlayOptions options_;
    RunSummary summary_;
    std::vector<float> frameMicros_;
    std::unique_ptr<RunRecorder> recorder_;
    std::function<void(const Engine::World&, const RunRecorder&)> frameObserver_;
};

}  // namespace Velmora::App
