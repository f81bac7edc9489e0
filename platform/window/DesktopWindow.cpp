/*
 * Opens an SDL window with an OpenGL context, turns SDL events into WindowInput and copies the
 * back buffer out as an image. Open starts the video system, the window, the context and SDL_ttf
 * in that order, and the destructor takes them down in reverse. A frame is drawn, read back if
 * wanted, and only then presented. Objects that hold GL names or fonts must be destroyed before
 * the window.
 */
#include "platform/window/DesktopWindow.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>

namespace Engine {

std::unique_ptr<DesktopWindow> DesktopWindow::Open(const std::string& title, int width, int height,
                                                   std::string& error) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    // SDL reads these attributes when it creates the window and context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    // Owned from here on, so each early return below runs the destructor, which skips whatever was
    // not created yet.
    std::unique_ptr<DesktopWindow> w(new DesktopWindow());
    w->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                  SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    if (!w->window_) {
        error = SDL_GetError();
        return nullptr;
    }
    w->context_ = SDL_GL_CreateContext(static_cast<SDL_Window*>(w->window_));
    if (!w->context_) {
        error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
        return nullptr;
    }
    SDL_GL_SetSwapInterval(0);
    // Taken once, here. The drawable can have more pixels than the requested window size on a
    // high-density display.
    SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(w->window_), &w->width_, &w->height_);
    if (const GLubyte* name = glGetString(GL_RENDERER)) w->renderer_ = reinterpret_cast<const char*>(name);
    if (TTF_Init() != 0) {
        error = TTF_GetError();
        return nullptr;
    }
    return w;
}

DesktopWindow::~DesktopWindow() {
    if (TTF_WasInit()) TTF_Quit();
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
    SDL_Quit();
}

namespace {

// Scancodes name physical positions, so W, A, S and D stay together on any keyboard layout. Both
// shift keys share one entry, and -1 marks a key that is not reported.
int KeyOf(SDL_Scancode code) {
    switch (code) {
        case SDL_SCANCODE_W:
            return static_cast<int>(WindowKey::W);
        case SDL_SCANCODE_A:
            return static_cast<int>(WindowKey::A);
        case SDL_SCANCODE_S:
            return static_cast<int>(WindowKey::S);
        case SDL_SCANCODE_D:
            return static_cast<int>(WindowKey::D);
        case SDL_SCANCODE_Q:
            return static_cast<int>(WindowKey::Q);
        case SDL_SCANCODE_E:
            return static_cast<int>(WindowKey::E);
        case SDL_SCANCODE_LSHIFT:
        case SDL_SCANCODE_RSHIFT:
            return static_cast<int>(WindowKey::Shift);
        case SDL_SCANCODE_TAB:
            return static_cast<int>(WindowKey::Tab);
        case SDL_SCANCODE_SPACE:
            return static_cast<int>(WindowKey::Space);
        case SDL_SCANCODE_ESCAPE:
            return static_cast<int>(WindowKey::Escape);
        case SDL_SCANCODE_F:
            return static_cast<int>(WindowKey::F);
        default:
            return -1;
    }
}

}  // namespace

void DesktopWindow::Poll(WindowInput& input) {
    // Presses and mouse movement start afresh at each poll, while held keys, the right button and
    // closeRequested keep their values until an event changes them. The caller must therefore pass
    // the same WindowInput every time.
    input.pressed.fill(false);
    input.mouseDeltaX = input.mouseDeltaY = 0.0f;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                input.closeRequested = true;
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                const int k = KeyOf(e.key.keysym.scancode);
                if (k < 0) break;
                const bool down = e.type == SDL_KEYDOWN;
                // Auto-repeat sends more key-down events while a key stays down; only the first
                // counts as a press. A key pressed and released between two polls ends with
                // pressed true and held false.
                if (down && !e.key.repeat) input.pressed[static_cast<size_t>(k)] = true;
                input.held[static_cast<size_t>(k)] = down;
                break;
            }
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_RIGHT) input.rightMouseHeld = e.type == SDL_MOUSEBUTTONDOWN;
                break;
            case SDL_MOUSEMOTION:
                // Several motion events can arrive in one poll, so their relative moves are
                // summed.
                input.mouseDeltaX += static_cast<float>(e.motion.xrel);
                input.mouseDeltaY += static_cast<float>(e.motion.yrel);
                break;
            default:
                break;
        }
    }
}

void DesktopWindow::Present() { SDL_GL_SwapWindow(static_cast<SDL_Window*>(window_)); }

void DesktopWindow::ReadPixels(std::vector<uint8_t>& rgb) const {
    const size_t stride = static_cast<size_t>(width_) * 3;
    std::vector<uint8_t> bottomUp(stride * static_cast<size_t>(height_));
    // Rows are packed without padding to match stride. At width 5 a row is 15 bytes; the default
    // alignment of 4 would make it 16 and overrun the buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width_, height_, GL_RGB, GL_UNSIGNED_BYTE, bottomUp.data());
    rgb.resize(bottomUp.size());
    // OpenGL returns the bottom row first, so rows are copied in reverse: with height 4, output
    // row 0 comes from row 3.
    for (int y = 0; y < height_; ++y)
        std::copy_n(bottomUp.data() + static_cast<size_t>(height_ - 1 - y) * stride, stride,
                    rgb.data() + static_cast<size_t>(y) * stride);
}

}  // namespace Engine
