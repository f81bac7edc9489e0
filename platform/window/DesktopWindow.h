// DesktopWindow: a desktop window with an OpenGL 3.3 core context (SDL2 underneath; nothing outside
// platform/window sees SDL). It is shown at the size asked for, swaps without waiting for the
// display (the caller paces its frames), reads back what was drawn, and gathers the keyboard and
// mouse between two polls. One window at a time; main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

// The keys the window reports.
enum class WindowKey : int { W, A, S, D, Q, E, Shift, Tab, Space, Escape, F, Count };

struct WindowInput {
    bool closeRequested = false;  // the window's close button
    std::array<bool, static_cast<size_t>(WindowKey::Count)> held{};
    std::array<bool, static_cast<size_t>(WindowKey::Count)> pressed{};  // went down since the last poll
    bool rightMouseHeld = false;
    float mouseDeltaX = 0.0f;  // pixels moved since the last poll
    float mouseDeltaY = 0.0f;

    bool Held(WindowKey k) const { return held[static_cast<size_t>(k)]; }
    bool Pressed(WindowKey k) const { return pressed[static_cast<size_t>(k)]; }
};

class DesktopWindow {
public:
    // Nothing (with the reason in error) when no window or context can be made (no display, say).
    static std::unique_ptr<DesktopWindow> Open(const std::string& title, int width, int height, std::string& error);
    ~DesktopWindow();
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

    // The drawable's size in pixels.
    int Width() const { return width_; }
    int Height() const { return height_; }
    // The OpenGL renderer's name (e.g. the software rasteriser's).
    const std::string& RendererName() const { return renderer_; }

    // Events since the last poll; held keys carry over.
    void Poll(WindowInput& input);
    void Present();
    // What was drawn last (before Present), RGB rows top first.
    void ReadPixels(std::vector<uint8_t>& rgb) const;

private:
    DesktopWindow() = default;
    void* window_ = nullptr;   // SDL_Window
    void* context_ = nullptr;  // SDL_GLContext
    int width_ = 0;
    int height_ = 0;
    std::string renderer_;
};

}  // namespace Engine
