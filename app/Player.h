// Player: `velmora play`. Boots an episode's boot scene in a fresh world and steps frames headless
// until the application quits or a frame / time limit is reached, then prints a summary.
// Exit codes: 0 clean run, 1 errors were logged and --strict was given, 2 content could not be loaded.
#pragma once

#include <cstdint>
#include <string>

#include "app/PlayOptions.h"

namespace Velmora::App {

struct RunSummary {
    int64_t frames = 0;
    double simulatedSeconds = 0.0;  // unscaled game time
    double storySeconds = 0.0;      // game time
    double wallSeconds = 0.0;
    int64_t warnings = 0;
    int64_t errors = 0;
    bool quitByApplication = false;
};

class Player {
public:
    explicit Player(PlayOptions options) : options_(std::move(options)) {}
    int Run();
    const RunSummary& Summary() const { return summary_; }

private:
    PlayOptions options_;
    RunSummary summary_;
};

}  // namespace Velmora::App
