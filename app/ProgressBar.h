// ProgressBar: one line on a terminal while an episode plays — the scene the story is in, the
// story's clock, the run's clock and the speed-up over real time — redrawn a few times a second.
// Log lines clear it before they print (ConsoleSink's before-write hook); it comes back at the
// next redraw. Never drawn when the stream is not a terminal, nor on a dumb one (TERM=dumb).
#pragma once

#include <chrono>
#include <cstdio>
#include <string>

namespace Velmora::App {

class ProgressBar {
public:
    explicit ProgressBar(std::FILE* stream, bool wanted);
    ~ProgressBar();
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    bool Active() const { return active_; }
    // Redraws when enough wall time has passed since the last drawing.
    void Update(const std::string& scene, double storySeconds, double runSeconds, double wallSeconds);
    void Clear();
    // For ConsoleSink::SetBeforeWrite.
    static void ClearLine(std::FILE* stream);

private:
    std::FILE* stream_;
    bool active_;
    std::chrono::steady_clock::time_point lastDraw_{};
};

}  // namespace Velmora::App
