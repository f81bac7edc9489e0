// GlCanvas: simple forms drawn with OpenGL 3.3 core, gathered over a frame and drawn at its end in
// a few batched calls: lit-looking solid triangles, lines, translucent triangles, soft dots, additive
// glows and text in the world (seen from a camera), then rectangles and text on the screen over it.
// Text is laid out by SDL2_ttf with a system font (no font: text is left out, and FontMissing says
// so); each distinct text is rasterised once and kept while it is drawn.
// Needs the current OpenGL context of a DesktopWindow for its whole life.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace Engine {

struct CanvasCamera {
    Vector3 position;
    Quaternion rotation;
    float verticalFov = 60.0f;  // degrees
    float nearPlane = 0.05f;
    float farPlane = 500.0f;
};

class GlCanvas {
public:
    GlCanvas();
    ~GlCanvas();
    GlCanvas(const GlCanvas&) = delete;
    GlCanvas& operator=(const GlCanvas&) = delete;

    // Compiles the shaders and opens the font; false with the reason when OpenGL refuses.
    bool Init(std::string& error);
    bool FontMissing() const;

    void Begin(int width, int height, const CanvasCamera& camera, const Color& clear);
    // Draws what was gathered, world first, screen over it.
    void End();

    const CanvasCamera& Camera() const { return camera_; }
    int Width() const { return width_; }
    int Height() const { return height_; }

    // ---- the world
    // Solids are seen from the side where their corners turn counter-clockwise; the rest from both.
    void Solid(const Vector3& a, const Vector3& b, const Vector3& c, const Color& color);
    void SolidQuad(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d, const Color& color) {
        Solid(a, b, c, color);
        Solid(a, c, d, color);
    }
    // Alpha-blended (color.a), drawn after every solid.
    void Translucent(const Vector3& a, const Vector3& b, const Vector3& c, const Color& color);
    void Line(const Vector3& a, const Vector3& b, const Color& color);
    // A round dot facing the camera, radius in world units, fading to its edge.
    void Dot(const Vector3& centre, float radius, const Color& color);
    // A bright, additive glow facing the camera.
    void Glow(const Vector3& centre, float radius, const Color& color);
    // A circle facing the camera.
    void Ring(const Vector3& centre, float radius, const Color& color, int segments = 32);
    // Text in the world: its lines' height in world units, its left edge centred on origin, along
    // right and up.
    void WorldText(std::string_view text, const Vector3& origin, const Vector3& right, const Vector3& up,
                   float lineHeight, const Color& color);

    // ---- the screen (pixels, origin at the top left)
    void ScreenRect(float x, float y, float w, float h, const Color& color);
    // Text with its top left at (x, y), lines pixelHeight high; returns its width in pixels.
    float ScreenText(std::string_view text, float x, float y, float pixelHeight, const Color& color);
    // The width and height in pixels the text would take.
    void MeasureText(std::string_view text, float pixelHeight, float& width, float& height);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    CanvasCamera camera_;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace Engine
