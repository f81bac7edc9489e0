/*
 * Runs an episode through Player and shows its frames in a desktop window. RunPreview parses the
 * options, opens the window and canvas, and installs Preview::OnFrame as the player's frame
 * observer, so input, drawing, screenshots and pacing all happen inside Player::Run. Within a call
 * the order matters: input first, then the camera and subtitle, the drawing, the screenshots read
 * from it, the swap and at last the wait. Preview acts on the player only by asking it to stop.
 * After the run, RunPreview turns the figures and the leftover screenshots into messages and the
 * exit code.
 */
#include "app/preview/Previewer.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>
#include <variant>

#include "app/Cli.h"
#include "app/Console.h"
#include "app/Player.h"
#include "app/preview/PreviewOptions.h"
#include "platform/base/Log.h"
#include "platform/headset/HeadsetRuntime.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/scene/World.h"
#include "platform/window/DesktopWindow.h"
#include "platform/window/GlCanvas.h"
#include "platform/window/PngImage.h"
#include "platform/window/WorldPicture.h"

namespace Velmora::App {

namespace {

using Clock = std::chrono::steady_clock;

// The free camera: a position and a heading, driven by the window's keys and mouse.
struct FreeCamera {
    Engine::Vector3 position;
    float yaw = 0, pitch = 0;

    Engine::Quaternion Rotation() const { return Engine::Quaternion::Euler(pitch, yaw, 0); }

    // Takes over a rotation as the yaw and pitch of its forward vector; roll is lost. Forward (1,
    // 0, 0) gives yaw 90 and pitch 0, and a y of 0.5 gives pitch -30, since looking up is
    // negative. The clamp keeps a y pushed just past 1 by rounding from making asin return NaN.
    void StandAt(const Engine::Vector3& p, const Engine::Quaternion& r) {
        position = p;
        const Engine::Vector3 f = r * Engine::Vector3(0, 0, 1);
        yaw = std::atan2(f.x, f.z) * 180.0f / 3.14159265f;
        pitch = -std::asin(std::clamp(f.y, -1.0f, 1.0f)) * 180.0f / 3.14159265f;
    }

    void Move(const Engine::WindowInput& in, float seconds) {
        using K = Engine::WindowKey;
        // Turning needs the button held, at 0.2 degrees per unit of mouse movement: 50 units turn
        // 10 degrees. The pitch limit keeps the view from tipping over the vertical.
        if (in.rightMouseHeld) {
            yaw += in.mouseDeltaX * 0.2f;
            pitch = std::clamp(pitch + in.mouseDeltaY * 0.2f, -89.0f, 89.0f);
        }
        // W, S, A and D follow the turned view, pitch included, so W while looking down also
        // descends; E and Q keep to the world's vertical. The step isn't normalised: W and D
        // together move about 1.4 times as fast as either alone.
        const Engine::Quaternion r = Rotation();
        Engine::Vector3 step;
        if (in.Held(K::W)) step += r * Engine::Vector3(0, 0, 1);
        if (in.Held(K::S)) step -= r * Engine::Vector3(0, 0, 1);
        if (in.Held(K::D)) step += r * Engine::Vector3(1, 0, 0);
        if (in.Held(K::A)) step -= r * Engine::Vector3(1, 0, 0);
        if (in.Held(K::E)) step += Engine::Vector3(0, 1, 0);
        if (in.Held(K::Q)) step -= Engine::Vector3(0, 1, 0);
        position += step * (seconds * (in.Held(K::Shift) ? 6.0f : 2.0f));
    }
};

// Figures of the drawing over the run, for the closing line.
struct DrawFigures {
    std::vector<float> drawMillis;  // per frame: drawing, reading back and presenting
    int64_t late = 0;               // frames shown after their time (paced runs)
    Clock::time_point first, last;
};

// Picks the nearest value by rank, without interpolation: with 4 values the median index is 0.5 *
// 3 + 0.5 = 2, the third smallest, and with 100 values q 0.99 gives index 98. The vector comes by
// value because sorting must not disturb the caller's frame order.
double Percentile(std::vector<float> v, double q) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size() - 1) + 0.5))];
}

// The state shown on the strip: the application's, and the chapter's inside it.
std::string StateText(const RunRecorder& record) {
    std::string app, chapter;
    // A state without a recorded exit is still open. If several of a kind are open, the last one
    // listed wins.
    for (const RunRecorder::StateRecord& s : record.States())
        if (s.exited == RunRecorder::NONE) (s.chapter ? chapter : app) = s.name;
    return chapter.empty() ? (app.empty() ? "-" : app) : app + " / " + chapter;
}

class Preview {
public:
    // options is kept by reference and has to outlive this object; the screenshots are copied
    // because TakeScreenshots erases them as they are done. A camera given by option counts as
    // placed, so OnFrame won't move it to the eye.
    Preview(const PreviewOptions& options, Engine::DesktopWindow& window, Engine::GlCanvas& canvas, Player& player)
        : options_(options), window_(window), canvas_(canvas), player_(player), pending_(options.screenshots) {
        useFreeCamera_ = options.freeCamera;
        if (options.camera) {
            free_.position = {options.camera->x, options.camera->y, options.camera->z};
            free_.yaw = options.camera->yaw;
            free_.pitch = options.camera->pitch;
            freePlaced_ = true;
        }
    }

    void OnFrame(const Engine::World& world, const RunRecorder& record) {
        const auto start = Clock::now();
        // No figures yet means the first frame. The schedule starts here and not at construction,
        // so time spent before this frame doesn't count as lateness.
        if (figures_.drawMillis.empty()) {
            figures_.first = start;
            nextShow_ = start;
        }
        const double frameTime = world.GetClock().UnscaledDeltaTime();
        window_.Poll(input_);
        // The request doesn't cut this call short; the frame is still handled to its end.
        if (input_.closeRequested || input_.Pressed(Engine::WindowKey::Escape)) player_.RequestStop();
        if (input_.Pressed(Engine::WindowKey::Space)) held_ = !held_;
        const CameraSource eye = EyeCamera();
        if (input_.Pressed(Engine::WindowKey::Tab)) useFreeCamera_ = !useFreeCamera_;
        // Without --camera the free camera starts at the eye's pose the first time it is used.
        // After that it keeps its own place, so switching away and back with Tab returns to it.
        if (useFreeCamera_ && !freePlaced_) {
            free_.StandAt(eye.camera.position, eye.camera.rotation);
            freePlaced_ = true;
        }
        if (useFreeCamera_) free_.Move(input_, static_cast<float>(frameTime));
        FollowSubtitles(record);

        const double story = record.StoryTime(), run = world.GetClock().UnscaledTime();
        auto due = [&](const PreviewScreenshot& s) { return (s.runClock ? run : story) >= s.seconds; };
        // A held picture stays on the screen: nothing is drawn or swapped (but a screenshot is drawn fresh).
        const bool drawing = !held_ || std::any_of(pending_.begin(), pending_.end(), due);
        if (drawing) Draw(world, record, eye);
        // The picture is read before Present, since OpenGL leaves the back buffer's contents
        // undefined after a swap. A screenshot at 5 with --until 5 is still taken: both act on the
        // same frame.
        TakeScreenshots(due, story, run);
        if (options_.until && story >= *options_.until) player_.RequestStop();
        if (drawing) window_.Present();
        // Measured before the wait below, so pacing doesn't count as drawing cost. Held frames add
        // an entry too, which keeps the vector's size equal to the number of frames handled.
        const auto drawn = Clock::now();
        figures_.drawMillis.push_back(std::chrono::duration<float, std::milli>(drawn - start).count());

        // Deadlines add up from the first frame, so the next frames can make good a late one. At
        // 20 ms a frame, a first frame done after 25 ms is 5 ms late, yet the second is still due
        // at 40. Beyond 250 ms the debt is dropped, or the following frames would rush by without
        // a wait.
        if (!options_.unpaced) {
            // Each frame is shown at its time; a frame far behind (a stall) restarts the schedule.
            nextShow_ += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(frameTime));
            const auto now = Clock::now();
            if (now > nextShow_) {
                ++figures_.late;
                if (now - nextShow_ > std::chrono::milliseconds(250)) nextShow_ = now;
            } else {
                std::this_thread::sleep_until(nextShow_);
            }
        }
        figures_.last = Clock::now();
    }

    // Screenshots whose story time the run never reached.
    const std::vector<PreviewScreenshot>& Pending() const { return pending_; }
    const DrawFigures& Figures() const { return figures_; }
    bool ScreenshotFailed() const { return failed_; }

private:
    struct CameraSource {
        Engine::CanvasCamera camera;
        bool found = false;
    };

    // The viewer's eye: the main camera (the rig's centre eye), else the headset's head pose.
    CameraSource EyeCamera() const {
        CameraSource s;
        if (const Engine::Camera* main = Engine::Camera::Main()) {
            const Engine::Transform* t = main->GetTransform();
            s.camera.position = t->Position();
            s.camera.rotation = t->Rotation();
            s.camera.verticalFov = main->fieldOfView;
            s.found = true;
        } else {
            const Engine::Pose head = Engine::HeadsetRuntime::Current().GetNodePose(Engine::TrackedNode::Head);
            s.camera.position = head.position;
            s.camera.rotation = head.rotation;
        }
        return s;
    }

    void FollowSubtitles(const RunRecorder& record) {
        const auto& notes = record.Notes();
        // notesRead_ carries on where the previous frame stopped, so each note is read once; this
        // relies on notes only being appended. When one frame brings several subtitle notes, the
        // last decides what is shown.
        for (; notesRead_ < notes.size(); ++notesRead_) {
            const RunRecorder::NoteRecord& note = notes[notesRead_];
            if (note.subsystem != "Subtitles") continue;
            if (note.what == "Cleared") subtitle_.clear();
            if (note.what != "Shown") continue;
            // Lines end in "\r\n" in subtitle files; the font has no glyph for "\r".
            subtitle_ = note.Text("text");
            std::erase(subtitle_, '\r');
            while (!subtitle_.empty() && subtitle_.back() == '\n') subtitle_.pop_back();
        }
    }

    void Draw(const Engine::World& world, const RunRecorder& record, const CameraSource& eye) {
        // Starts from the eye so that the free camera keeps the eye's field of view; only position
        // and rotation are replaced.
        Engine::CanvasCamera camera = eye.camera;
        if (useFreeCamera_) {
            camera.position = free_.position;
            camera.rotation = free_.Rotation();
        }
        canvas_.Begin(window_.Width(), window_.Height(), camera, Engine::Color(0.10f, 0.11f, 0.14f));
        // A floor grid under everything, so the free camera keeps its bearings.
        const Engine::Color grid(0.18f, 0.19f, 0.23f);
        for (int i = -20; i <= 20; ++i) {
            canvas_.Line({static_cast<float>(i), 0, -20}, {static_cast<float>(i), 0, 20}, grid);
            canvas_.Line({-20, 0, static_cast<float>(i)}, {20, 0, static_cast<float>(i)}, grid);
        }
        const Engine::WorldPictureCounts counts = Engine::DrawWorld(world, Engine::HeadsetRuntime::Current(), canvas_);
        overlayShown_ = counts.overlay;
        DrawSubtitle();
        DrawStrip(world, record, counts, useFreeCamera_ ? "free camera" : (eye.found ? "eye" : "head pose"));
        canvas_.End();
    }

    void DrawSubtitle() {
        if (subtitle_.empty()) return;
        // A 26th of the window's height, at least 16 pixels: 540 gives about 20.8. The text is
        // centred and ends 1.5 times this height above the bottom edge.
        const float h = std::max(16.0f, static_cast<float>(window_.Height()) / 26.0f);
        float w = 0, th = 0;
        canvas_.MeasureText(subtitle_, h, w, th);
        const float x = (static_cast<float>(window_.Width()) - w) * 0.5f;
        const float y = static_cast<float>(window_.Height()) - th - h * 1.5f;
        canvas_.ScreenRect(x - 10, y - 4, w + 20, th + 8, Engine::Color(0, 0, 0, 0.6f));
        canvas_.ScreenText(subtitle_, x, y, h, Engine::Color(1.0f, 1.0f, 0.92f));
    }

    void DrawStrip(const Engine::World& world, const RunRecorder& record, const Engine::WorldPictureCounts& counts,
                   const char* cameraName) {
        const float stepMicros = record.Frames().empty() ? 0.0f : record.Frames().back().micros;
        // This frame's drawing isn't finished yet, so the strip shows the cost of the previous
        // one.
        const float drawMillis = figures_.drawMillis.empty() ? 0.0f : figures_.drawMillis.back();
        const std::string scene = record.CurrentScene().empty() ? "-" : record.CurrentScene();
        const std::string first = fmt::format("story {:.2f} s   {}   {}", record.StoryTime(), scene, StateText(record));
        const std::string second = fmt::format(
            "run {:.2f} s, frame {}   step {:.2f} ms   draw {:.1f} ms   {}   {} renderers, {} lights, {} particles, {} "
            "images{}{}",
            world.GetClock().UnscaledTime(), world.GetClock().FrameCount(), stepMicros / 1000.0f, drawMillis,
            cameraName, counts.renderers, counts.lights, counts.particles, counts.panels,
            counts.overlay ? "   overlay" : "", held_ ? "   held" : "");
        // Lines 15 pixels high, smaller when the window is too narrow for them.
        float h = 15.0f, w1 = 0, w2 = 0, th = 0;
        canvas_.MeasureText(first, h, w1, th);
        canvas_.MeasureText(second, h, w2, th);
        const float room = static_cast<float>(window_.Width()) - 16.0f, widest = std::max(w1, w2);
        // Both lines shrink by one factor, taken from the wider: in a 960 pixel window the room is
        // 944, so a width of 1180 gives 15 * 0.8 = 12 pixels.
        if (widest > room && widest > 0) h *= room / widest;
        canvas_.ScreenRect(0, 0, static_cast<float>(window_.Width()), 2 * h * 1.25f + 8,
                           Engine::Color(0.02f, 0.02f, 0.03f, 0.78f));
        canvas_.ScreenText(first, 8, 4, h, Engine::Color(0.9f, 0.92f, 0.95f));
        canvas_.ScreenText(second, 8, 4 + h * 1.25f, h, Engine::Color(0.75f, 0.8f, 0.86f));
    }

    template <class Due>
    void TakeScreenshots(const Due& due, double story, double run) {
        std::vector<uint8_t> pixels;
        // Goes through the whole list, so the times may come in any order and several can fall due
        // on one frame. They share one read of the pixels, made when the first is due.
        for (auto it = pending_.begin(); it != pending_.end();) {
            if (!due(*it)) {
                ++it;
                continue;
            }
            if (pixels.empty()) window_.ReadPixels(pixels);
            std::string error;
            // Told on standard error, not in the run's log: the window adds nothing to the run.
            if (Engine::WritePng(it->file, window_.Width(), window_.Height(), pixels, error)) {
                fmt::print(stderr, "preview: wrote {} at story time {:.3f} s, run time {:.3f} s{}\n", it->file.string(),
                           story, run, overlayShown_ ? ", the loading overlay shown" : "");
            } else {
                PrintError(fmt::format("--screenshot {}: cannot be written: {}", it->file.string(), error));
                failed_ = true;
            }
            // Erased after a failure as well: it isn't retried on the next frame, and RunPreview
            // doesn't report it again as never reached. failed_ alone carries it to the exit code.
            it = pending_.erase(it);
        }
    }

    const PreviewOptions& options_;
    Engine::DesktopWindow& window_;
    Engine::GlCanvas& canvas_;
    Player& player_;
    std::vector<PreviewScreenshot> pending_;
    Engine::WindowInput input_;
    FreeCamera free_;
    bool useFreeCamera_ = false;
    bool freePlaced_ = false;
    bool held_ = false;
    bool failed_ = false;
    bool overlayShown_ = false;
    size_t notesRead_ = 0;
    std::string subtitle_;
    Clock::time_point nextShow_;
    DrawFigures figures_;
};

void PrintFigures(const DrawFigures& f, const Engine::DesktopWindow& window, bool unpaced) {
    const size_t n = f.drawMillis.size();
    if (n == 0) return;
    const double seconds = std::chrono::duration<double>(f.last - f.first).count();
    fmt::print(stderr,
               "preview: {} frames shown in {:.2f} s ({:.1f} per second{}), drawing median {:.2f} ms, 99th percentile "
               "{:.2f} ms, max {:.2f} ms; {} frames late; {}x{} on {}\n",
               n, seconds, seconds > 0 ? static_cast<double>(n) / seconds : 0.0, unpaced ? ", unpaced" : "",
               Percentile(f.drawMillis, 0.5), Percentile(f.drawMillis, 0.99), Percentile(f.drawMillis, 1.0), f.late,
               window.Width(), window.Height(), window.RendererName());
}

}  // namespace

// PreviewOptionsHelp ends in a newline, which makes the blank line between the two sections. A
// literal brace in this text has to be doubled for fmt.
std::string PreviewUsage() {
    return fmt::format(R"(Usage: velmora preview [EPISODE] [options]

Plays an episode as `velmora play` does (the same frames, log, summary and outputs) and shows it in a
desktop window in real time, from the viewer's eye or from a free camera (Tab switches; W A S D move,
E / Q up and down, Shift faster, the right mouse button held turns; Space holds the picture; Escape
or closing the window ends the run). Needs a display (under Xvfb: xvfb-run velmora preview ...).

Options of the window:
{}
Options of play (velmora play --help says more):
{})",
                       PreviewOptionsHelp(), PlayOptionsHelp());
}

int RunPreview(const std::vector<std::string>& args) {
    PreviewOptions options;
    if (auto error = ParsePreviewOptions(args, options)) {
        PrintError(*error);
        return EXIT_REFUSED;
    }
    // Answered before the window opens, so help works without a display.
    if (options.play.help) {
        fmt::print("{}", PreviewUsage());
        return EXIT_OK;
    }
    // The progress bar would only fight the window for attention.
    options.play.progress = false;
    std::string error;
    std::unique_ptr<Engine::DesktopWindow> window =
        Engine::DesktopWindow::Open("velmora preview", options.width, options.height, error);
    if (!window) {
        PrintError(fmt::format("no window could be opened: {} (is DISPLAY set? xvfb-run gives one)", error));
        return EXIT_REFUSED;
    }
    // Declared after the window so that it is destroyed first; OpenGL calls need the window's
    // context to exist.
    Engine::GlCanvas canvas;
    if (!canvas.Init(error)) {
        PrintError(fmt::format("the window cannot draw: {}", error));
        return EXIT_REFUSED;
    }
    if (canvas.FontMissing()) PrintError("no font found (fonts-dejavu-core): the window draws no text");

    // preview holds the options, window, canvas and player by reference, and the observer refers
    // to preview, so all of them must live until Run returns.
    Player player(options.play);
    Preview preview(options, *window, canvas, player);
    player.SetFrameObserver(
        [&preview](const Engine::World& world, const RunRecorder& record) { preview.OnFrame(world, record); });
    int code = player.Run();
    PrintFigures(preview.Figures(), *window, options.unpaced);
    // Screenshot trouble only replaces a success; an error code from the run itself is kept.
    if (preview.ScreenshotFailed() && code == EXIT_OK) code = EXIT_ERRORS;
    for (const PreviewScreenshot& s : preview.Pending()) {
        PrintError(fmt::format("--screenshot {}@{}{}: the run ended before its time", s.file.string(),
                               s.runClock ? "run:" : "", s.seconds));
        if (code == EXIT_OK) code = EXIT_ERRORS;
    }
    return code;
}

namespace {
// The command is registered as a side effect of initialising this constant, during static
// initialisation. The comma expression drops the call's result and gives the bool its value.
const bool registered = (RegisterPreviewCommand(&RunPreview), true);
}

}  // namespace Velmora::App
