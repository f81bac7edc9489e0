/*
 * Collects shapes and text as coloured vertices and draws them in a fixed order of passes. Init
 * builds the programs, buffer and font once; each frame then runs Begin, any number of shape
 * calls, and End. Shape calls only append to batches held in Impl, and End uploads and draws them,
 * world first and screen overlay last. Text is rendered to cached textures that outlive the frame.
 * Init, the text calls, Begin, End and the destructor need the OpenGL context current.
 */
#include "platform/window/GlCanvas.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <cmath>
#include <string>
#include <unordered_map>

namespace Engine {

namespace {

// The member order and float types must match the attribute pointers set in Init. u and v depend
// on the mode: ROUND takes them as a position in the disc from -1 to 1, TEXT as texture
// coordinates, and FLAT ignores them.
struct Vertex {
    float x, y, z;
    float r, g, b, a;
    float u, v;
};

// How a batch's fragments come out.
enum Mode { FLAT = 0, ROUND = 1, TEXT = 2 };

constexpr const char* VERTEX_SHADER = R"(#version 330 core
layout(location = 0) in vec3 position;
layout(location = 1) in vec4 color;
layout(location = 2) in vec2 uv;
uniform mat4 matrix;
out vec4 vColor;
out vec2 vUv;
void main() {
    gl_Position = matrix * vec4(position, 1.0);
    vColor = color;
    vUv = uv;
}
)";

// One program per mode (MODE defined ahead of this text), so no fragment pays for a branch.
constexpr const char* FRAGMENT_SHADER = R"(
in vec4 vColor;
in vec2 vUv;
uniform sampler2D glyphs;
out vec4 fragColor;
void main() {
#if MODE == 1
    float r2 = dot(vUv, vUv);
    if (r2 > 1.0) discard;
    float f = (1.0 - r2) * (1.0 - r2);
    fragColor = vec4(vColor.rgb, vColor.a * f);
#elif MODE == 2
    fragColor = vec4(vColor.rgb, vColor.a * texture(glyphs, vUv).a);
#else
    fragColor = vColor;
#endif
}
)";

// Column-major 4 × 4.
struct Mat4 {
    float m[16] = {};
};

// The product applies b first, then a. Element (row, column) is at m[column * 4 + row], the layout
// glUniformMatrix4fv expects without transposing.
Mat4 Multiply(const Mat4& a, const Mat4& b) {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += a.m[k * 4 + row] * b.m[c * 4 + k];
            r.m[c * 4 + row] = s;
        }
    return r;
}

// The world seen from the camera: x right, y up, z ahead (the engine's left-handed axes), into
// clip space with depth -1 at the near plane and 1 at the far one.
Mat4 ViewProjection(const CanvasCamera& cam, float aspect) {
    const Vector3 right = cam.rotation * Vector3(1, 0, 0);
    const Vector3 up = cam.rotation * Vector3(0, 1, 0);
    const Vector3 ahead = cam.rotation * Vector3(0, 0, 1);
    Mat4 view;
    const Vector3 axes[3] = {right, up, ahead};
    // The view matrix inverts the camera's pose: the rows are its axes, which undoes the rotation,
    // and the last column subtracts the camera position measured along each axis.
    for (int row = 0; row < 3; ++row) {
        view.m[0 * 4 + row] = axes[row].x;
        view.m[1 * 4 + row] = axes[row].y;
        view.m[2 * 4 + row] = axes[row].z;
        view.m[3 * 4 + row] = -Vector3::Dot(axes[row], cam.position);
    }
    view.m[15] = 1;
    // Scale for half the vertical angle: 90 degrees gives 1 / tan(45°) = 1. The aspect ratio then
    // narrows x only.
    const float f = 1.0f / std::tan(cam.verticalFov * 0.5f * 3.14159265f / 180.0f);
    const float n = cam.nearPlane, far = cam.farPlane;
    Mat4 proj;
    proj.m[0] = f / aspect;
    proj.m[5] = f;
    proj.m[10] = (far + n) / (far - n);
    // Puts the distance ahead into w, so the perspective divide uses it. With near 1 and far 3,
    // m[10] is 2 and m[14] is -3: z = 1 gives (2 - 3) / 1 = -1, and z = 3 gives (6 - 3) / 3 = 1.
    proj.m[11] = 1;
    proj.m[14] = -2 * far * n / (far - n);
    return Multiply(proj, view);
}

// Maps pixels with the origin at the top left to clip space. At width 800, x = 0 becomes -1 and x
// = 800 becomes 1; the negative y scale sends y = 0 to the top edge.
Mat4 ScreenProjection(int width, int height) {
    Mat4 p;
    p.m[0] = 2.0f / static_cast<float>(width);
    p.m[5] = -2.0f / static_cast<float>(height);
    p.m[10] = 1;
    p.m[12] = -1;
    p.m[13] = 1;
    p.m[15] = 1;
    return p;
}

// GL joins head and source into one text. On failure the log goes to error, the shader is deleted
// and 0 is returned, which is not a valid shader name.
GLuint Compile(GLenum kind, const char* head, const char* source, std::string& error) {
    GLuint s = glCreateShader(kind);
    const char* sources[] = {head, source};
    glShaderSource(s, 2, sources, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = std::string("shader: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// Fonts tried in order (Debian's fonts-dejavu-core first).
constexpr const char* FONTS[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                 "/usr/share/fonts/TTF/DejaVuSans.ttf"};
constexpr int FONT_PIXELS = 28;  // rasterised at this height, scaled to what is asked

}  // namespace

struct GlCanvas::Impl {
    GLuint programs[3] = {0, 0, 0}, vao = 0, vbo = 0;
    GLint matrixAt[3] = {-1, -1, -1};
    Mat4 matrix;
    TTF_Font* font = nullptr;
    std::vector<Vertex> solids, lines, translucent, dots, glows, screen;
    struct Text {
        GLuint texture = 0;
        int width = 0, height = 0;
        uint64_t usedAt = 0;
    };
    // PlacedText keeps pointers to these values. An unordered_map does not move its elements when
    // it grows, so they hold until ForgetUnused erases entries after the frame's drawing.
    std::unordered_map<std::string, Text> texts;
    struct PlacedText {
        const Text* text;
        std::vector<Vertex> quad;
    };
    std::vector<PlacedText> worldTexts, screenTexts;
    uint64_t frame = 0;

    ~Impl() {
        for (auto& [key, t] : texts) glDeleteTextures(1, &t.texture);
        if (font) TTF_CloseFont(font);
        if (vbo) glDeleteBuffers(1, &vbo);
        if (vao) glDeleteVertexArrays(1, &vao);
        for (GLuint p : programs)
            if (p) glDeleteProgram(p);
    }

    // Returns the cached texture for a string, rendering it on first use. Null means there is
    // nothing to draw: no font, empty text or a failed render.
    const Text* TextOf(std::string_view s) {
        if (!font || s.empty()) return nullptr;
        auto [it, made] = texts.try_emplace(std::string(s));
        Text& t = it->second;
        t.usedAt = frame;
        // A failed render leaves its entry with texture 0, so a string that is asked for every
        // frame is not rendered again each time.
        if (!made) return t.texture ? &t : nullptr;
        // Rendered white because the shader takes just the alpha from the texture and the colour
        // from the vertices, so one texture serves every colour.
        SDL_Surface* drawn = TTF_RenderUTF8_Blended_Wrapped(font, it->first.c_str(), SDL_Color{255, 255, 255, 255}, 0);
        if (!drawn) return nullptr;
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(drawn);
        if (!rgba) return nullptr;
        glGenTextures(1, &t.texture);
        glBindTexture(GL_TEXTURE_2D, t.texture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        // Row length counts pixels and pitch counts bytes, hence the division by 4 bytes per
        // pixel. It is set back to 0 after the upload so that later uploads are not skewed.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, rgba->pitch / 4);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rgba->w, rgba->h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba->pixels);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        t.width = rgba->w;
        t.height = rgba->h;
        SDL_FreeSurface(rgba);
        return &t;
    }

    // Texts not drawn for a while go, so a changing label does not pile textures up.
    void ForgetUnused() {
        for (auto it = texts.begin(); it != texts.end();) {
            // A text last used in frame 10 survives the end of frame 40 and goes at the end of
            // frame 41. Texts placed in the current frame have age 0.
            if (frame - it->second.usedAt > 30) {
                glDeleteTextures(1, &it->second.texture);
                it = texts.erase(it);
            } else {
                ++it;
            }
        }
    }

    // Relies on End having bound the vertex array and buffer and set the blend and depth state.
    // Each call replaces the buffer's whole content, so batches share one buffer without offsets.
    void Draw(const std::vector<Vertex>& v, GLenum primitive, int mode) {
        if (v.empty()) return;
        glUseProgram(programs[mode]);
        glUniformMatrix4fv(matrixAt[mode], 1, GL_FALSE, matrix.m);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(Vertex)), v.data(), GL_STREAM_DRAW);
        glDrawArrays(primitive, 0, static_cast<GLsizei>(v.size()));
    }

    void DrawTexts(const std::vector<PlacedText>& placed) {
        // Each string has its own texture, so each needs its own draw call.
        for (const PlacedText& p : placed) {
            glBindTexture(GL_TEXTURE_2D, p.text->texture);
            Draw(p.quad, GL_TRIANGLES, TEXT);
        }
    }
};

GlCanvas::GlCanvas() : impl_(std::make_unique<Impl>()) {}
GlCanvas::~GlCanvas() = default;

bool GlCanvas::Init(std::string& error) {
    Impl& d = *impl_;
    for (int mode = 0; mode < 3; ++mode) {
        // The #version line must come first in a shader, so it is put in the head together with
        // MODE. The vertex shader carries its own and gets an empty head.
        const std::string head = "#version 330 core\n#define MODE " + std::to_string(mode) + "\n";
        GLuint vs = Compile(GL_VERTEX_SHADER, "", VERTEX_SHADER, error);
        if (!vs) return false;
        GLuint fs = Compile(GL_FRAGMENT_SHADER, head.c_str(), FRAGMENT_SHADER, error);
        if (!fs) return false;
        GLuint& program = d.programs[mode];
        program = glCreateProgram();
        glAttachShader(program, vs);
        glAttachShader(program, fs);
        glLinkProgram(program);
        // Shaders still attached are only marked for deletion and go when the program does.
        glDeleteShader(vs);
        glDeleteShader(fs);
        GLint ok = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &ok);
        if (!ok) {
            error = "the shaders do not link";
            return false;
        }
        d.matrixAt[mode] = glGetUniformLocation(program, "matrix");
        glUseProgram(program);
        // Texture unit 0 is the one End activates. Programs that do not use the sampler give
        // location -1, which glUniform1i ignores.
        glUniform1i(glGetUniformLocation(program, "glyphs"), 0);
    }
    glGenVertexArrays(1, &d.vao);
    // The vertex array records the attribute layout together with the buffer bound at that time,
    // so both must be bound before the pointers are set.
    glBindVertexArray(d.vao);
    glGenBuffers(1, &d.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, d.vbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, r)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, u)));
    // The first font that opens wins. Having none is not an error: Init still succeeds, text calls
    // draw nothing and FontMissing reports it.
    for (const char* path : FONTS)
        if ((d.font = TTF_OpenFont(path, FONT_PIXELS))) break;
    if (glGetError() != GL_NO_ERROR) {
        error = "OpenGL refused to set the canvas up";
        return false;
    }
    return true;
}

bool GlCanvas::FontMissing() const { return impl_->font == nullptr; }

void GlCanvas::Begin(int width, int height, const CanvasCamera& camera, const Color& clear) {
    width_ = width;
    height_ = height;
    // Dot, Glow and Ring turn towards this camera when they are called, so Begin must come before
    // them.
    camera_ = camera;
    Impl& d = *impl_;
    ++d.frame;
    for (auto* v : {&d.solids, &d.lines, &d.translucent, &d.dots, &d.glows, &d.screen}) v->clear();
    d.worldTexts.clear();
    d.screenTexts.clear();
    glViewport(0, 0, width, height);
    glClearColor(clear.r, clear.g, clear.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GlCanvas::End() {
    Impl& d = *impl_;
    glBindVertexArray(d.vao);
    glBindBuffer(GL_ARRAY_BUFFER, d.vbo);
    glActiveTexture(GL_TEXTURE0);

    d.matrix = ViewProjection(camera_, static_cast<float>(width_) / static_cast<float>(height_));
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    // Solids must be wound counter-clockwise as seen on screen, or they are culled. Culling is off
    // for the later passes, so translucent triangles show from both sides.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    d.Draw(d.solids, GL_TRIANGLES, FLAT);
    glDisable(GL_CULL_FACE);
    d.Draw(d.lines, GL_LINES, FLAT);
    // Blended shapes still test against the solids' depth but do not write their own, so they
    // cannot hide one another. Within a batch they blend in call order, without sorting.
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    d.Draw(d.translucent, GL_TRIANGLES, FLAT);
    d.Draw(d.dots, GL_TRIANGLES, ROUND);
    d.DrawTexts(d.worldTexts);
    // Additive: glows brighten what lies behind them, so their order among themselves does not
    // matter.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    d.Draw(d.glows, GL_TRIANGLES, ROUND);

    d.matrix = ScreenProjection(width_, height_);
    // The overlay ignores world depth. All rectangles are drawn before all screen texts, so a text
    // lies over a rectangle whichever was added first.
    glDisable(GL_DEPTH_TEST);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    d.Draw(d.screen, GL_TRIANGLES, FLAT);
    d.DrawTexts(d.screenTexts);
    // glClear obeys the depth mask; left off, it would keep the next Begin from clearing the depth
    // buffer.
    glDepthMask(GL_TRUE);
    d.ForgetUnused();
}

namespace {

Vertex V(const Vector3& p, const Color& c, float u = 0, float v = 0) {
    return {p.x, p.y, p.z, c.r, c.g, c.b, c.a, u, v};
}

// Builds a camera-facing square of side 2 * radius from two triangles. The corner coordinates of
// -1 and 1 let the ROUND shader cut out the disc where u² + v² exceeds 1.
void Billboard(std::vector<Vertex>& out, const CanvasCamera& cam, const Vector3& centre, float radius, const Color& c) {
    const Vector3 r = cam.rotation * Vector3(radius, 0, 0);
    const Vector3 u = cam.rotation * Vector3(0, radius, 0);
    const Vertex a = V(centre - r - u, c, -1, -1), b = V(centre + r - u, c, 1, -1), cc = V(centre + r + u, c, 1, 1),
                 d = V(centre - r + u, c, -1, 1);
    out.insert(out.end(), {a, b, cc, a, cc, d});
}

}  // namespace

void GlCanvas::Solid(const Vector3& a, const Vector3& b, const Vector3& c, const Color& color) {
    impl_->solids.insert(impl_->solids.end(), {V(a, color), V(b, color), V(c, color)});
}

void GlCanvas::Translucent(const Vector3& a, const Vector3& b, const Vector3& c, const Color& color) {
    impl_->translucent.insert(impl_->translucent.end(), {V(a, color), V(b, color), V(c, color)});
}

void GlCanvas::Line(const Vector3& a, const Vector3& b, const Color& color) {
    impl_->lines.insert(impl_->lines.end(), {V(a, color), V(b, color)});
}

void GlCanvas::Dot(const Vector3& centre, float radius, const Color& color) {
    Billboard(impl_->dots, camera_, centre, radius, color);
}

void GlCanvas::Glow(const Vector3& centre, float radius, const Color& color) {
    Billboard(impl_->glows, camera_, centre, radius, color);
}

void GlCanvas::Ring(const Vector3& centre, float radius, const Color& color, int segments) {
    const Vector3 r = camera_.rotation * Vector3(radius, 0, 0);
    const Vector3 u = camera_.rotation * Vector3(0, radius, 0);
    Vector3 last = centre + r;
    // Each step adds one line from the previous point: 4 segments place points at 90, 180, 270 and
    // 360 degrees, a diamond. Zero or fewer segments draw nothing.
    for (int i = 1; i <= segments; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(segments);
        const Vector3 next = centre + r * std::cos(a) + u * std::sin(a);
        Line(last, next, color);
        last = next;
    }
}

void GlCanvas::WorldText(std::string_view text, const Vector3& origin, const Vector3& right, const Vector3& up,
                         float lineHeight, const Color& color) {
    const Impl::Text* t = impl_->TextOf(text);
    if (!t) return;
    const float scale = lineHeight / static_cast<float>(FONT_PIXELS);
    const Vector3 w = right * (static_cast<float>(t->width) * scale);
    const Vector3 h = up * (static_cast<float>(t->height) * scale);
    // origin is the middle of the text's left edge. With lineHeight 0.5, an image 56 pixels tall
    // becomes 56 * 0.5 / 28 = 1 unit high, given a unit-length up. v is 1 at the bottom because
    // the image's first row is its top.
    const Vector3 bottomLeft = origin - h * 0.5f;
    const Vertex a = V(bottomLeft, color, 0, 1), b = V(bottomLeft + w, color, 1, 1),
                 c = V(bottomLeft + w + h, color, 1, 0), d = V(bottomLeft + h, color, 0, 0);
    impl_->worldTexts.push_back({t, {a, b, c, a, c, d}});
}

void GlCanvas::ScreenRect(float x, float y, float w, float h, const Color& color) {
    const Vertex a = V({x, y, 0}, color), b = V({x + w, y, 0}, color), c = V({x + w, y + h, 0}, color),
                 d = V({x, y + h, 0}, color);
    impl_->screen.insert(impl_->screen.end(), {a, b, c, a, c, d});
}

// x and y give the top left corner. The returned width lets a caller place what follows: at
// pixelHeight 14 the scale is 0.5, so an image 100 pixels wide returns 50.
float GlCanvas::ScreenText(std::string_view text, float x, float y, float pixelHeight, const Color& color) {
    const Impl::Text* t = impl_->TextOf(text);
    if (!t) return 0.0f;
    const float scale = pixelHeight / static_cast<float>(FONT_PIXELS);
    const float w = static_cast<float>(t->width) * scale, h = static_cast<float>(t->height) * scale;
    const Vertex a = V({x, y, 0}, color, 0, 0), b = V({x + w, y, 0}, color, 1, 0),
                 c = V({x + w, y + h, 0}, color, 1, 1), d = V({x, y + h, 0}, color, 0, 1);
    impl_->screenTexts.push_back({t, {a, b, c, a, c, d}});
    return w;
}

void GlCanvas::MeasureText(std::string_view text, float pixelHeight, float& width, float& height) {
    width = height = 0.0f;
    // Measuring goes through the same cache, so it creates the texture that a later ScreenText
    // reuses. Text that cannot be rendered measures 0 by 0.
    const Impl::Text* t = impl_->TextOf(text);
    if (!t) return;
    const float scale = pixelHeight / static_cast<float>(FONT_PIXELS);
    width = static_cast<float>(t->width) * scale;
    height = static_cast<float>(t->height) * scale;
}

}  // namespace Engine
