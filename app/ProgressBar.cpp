#include "app/ProgressBar.h"

#include "app/Console.h"

#include <unistd.h>

#include <fmt/format.h>

namespace Velmora::App {

namespace {
// Whether a bar is on the terminal line now; log lines and the end of the run clear it.
bool gDrawn = false;
constexpr auto REDRAW = std::chrono::milliseconds(100);
}  // namespace

// A dumb terminal cannot go back to the start of the line, so a bar would fill the screen.
ProgressBar::ProgressBar(std::FILE* stream, bool wanted)
    : stream_(stream), active_(wanted && stream && isatty(fileno(stream)) && !DumbTerminal()) {}

ProgressBar::~ProgressBar() { Clear(); }

void ProgressBar::ClearLine(std::FILE* stream) {
    if (!gDrawn) return;
    std::fputs("\r\033[K", stream);
    gDrawn = false;
}

void ProgressBar::Clear() {
    if (active_) ClearLine(stream_);
}

void ProgressBar::Update(const std::string& scene, double storySeconds, double runSeconds, double wallSeconds) {
    if (!active_) return;
    const auto now = std::chrono::steady_clock::now();
    if (gDrawn && now - lastDraw_ < REDRAW) return;
    lastDraw_ = now;
    const double speedUp = wallSeconds > 0 ? runSeconds / wallSeconds : 0.0;
    const int minutes = static_cast<int>(storySeconds / 60.0);
    const double seconds = storySeconds - minutes * 60.0;
    std::fputs("\r\033[K", stream_);
    fmt::print(stream_, "▶ {:<32} story {:02d}:{:05.2f}  run {:7.1f} s  {:6.0f}x real time",
               scene.empty() ? "(starting)" : scene, minutes, seconds, runSeconds, speedUp);
    std::fflush(stream_);
    gDrawn = true;
}

}  // namespace Velmora::App
