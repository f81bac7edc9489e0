/*
 * Walks the world's components once, turns each known type into canvas calls, and then lays the
 * headset's overlays over the result. DrawWorld picks the drawing function by dynamic_cast.
 * Renderers pass through Corners and RendererColor into Box or Windows, while panel images and
 * texts share PanelCorners. The functions keep no state between them except the canvas, whose
 * camera and size must already be set by Begin, since culling and projection read them.
 */
#include "platform/window/WorldPicture.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "platform/headset/CompositorLayer.h"
#include "platform/headset/HandSkeleton.h"
#include "platform/headset/HeadsetRuntime.h"
#include "platform/panels/Canvas.h"
#include "platform/panels/Image.h"
#include "platform/panels/RectTransform.h"
#include "platform/panels/Text.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/particles/ParticleSystemRenderer.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Shader.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/render/TextMesh.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/scene/World.h"
#include "platform/window/GlCanvas.h"

namespace Engine {

namespace {

// Looks the property ids up by name once: DrawWorld keeps a single static instance, so later
// frames use the stored numbers.
struct Ids {
    int color = Shader::PropertyToID("_Color");
    int colorIntensity = Shader::PropertyToID("_ColorIntensity");
    int intensity = Shader::PropertyToID("_Intensity");
    int emission = Shader::PropertyToID("_EmissionStrength");
    int visibility = Shader::PropertyToID("_VisibilityArray");
};

// Alpha stays as it is, so brightening or shading a colour cannot change whether Box treats it as
// translucent.
Color Scaled(const Color& c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

// The colour a renderer draws with, as its material, blocks and globals say.
Color RendererColor(const Renderer& r, const Ids& ids) {
    Color c = r.GetEffectiveColor(ids.color).value_or(Color(0.62f, 0.62f, 0.62f, 1.0f));
    // A factor that nothing sets counts as 1. With _ColorIntensity 2, _Intensity 0.5 and
    // _EmissionStrength 1, k is 2 * 0.5 * (1 + 1) = 2.
    float k =
        r.GetEffectiveFloat(ids.colorIntensity).value_or(1.0f) * r.GetEffectiveFloat(ids.intensity).value_or(1.0f);
    // A negative emission is ignored instead of darkening the colour, and the clamp on the next
    // line keeps a negative intensity from giving negative channels.
    k *= 1.0f + std::max(0.0f, r.GetEffectiveFloat(ids.emission).value_or(0.0f));
    return Scaled(c, std::max(0.0f, k));
}

// The light falls from above, a little from the front, so the faces of a box read apart.
constexpr Vector3 LIGHT_FROM{0.30f, 0.85f, -0.43f};

void Face(GlCanvas& canvas, const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d, const Color& color,
          bool translucent) {
    Vector3 n = Vector3::Cross(b - a, d - a).Normalized();
    // LIGHT_FROM is nearly of unit length, so the factor runs from 0.55 to about 1. The absolute
    // value makes opposite faces equally bright and the direction of the normal irrelevant. On an
    // upright box the top gets 0.55 + 0.45 * 0.85 = 0.93, the x sides 0.69 and the z sides 0.74.
    const float light = 0.55f + 0.45f * std::fabs(Vector3::Dot(n, LIGHT_FROM));
    const Color shaded = Scaled(color, light);
    if (translucent) {
        canvas.Translucent(a, b, c, shaded);
        canvas.Translucent(a, c, d, shaded);
    } else {
        canvas.SolidQuad(a, b, c, d, shaded);
    }
}

// The eight corners of the renderer's local bounds, in the world.
void Corners(const Renderer& r, const Transform& t, Vector3 (&p)[8]) {
    const Vector3 c = r.boundsCenter, h = r.boundsSize * 0.5f;
    // Bit 0 of the index picks the x side, bit 1 the y side and bit 2 the z side: corner 5 (binary
    // 101) is at +x, -y, +z. The face table in Box and the edges in Windows rely on this
    // numbering.
    for (int i = 0; i < 8; ++i)
        p[i] = t.TransformPoint(c + Vector3((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z));
}

// Faces wound counter-clockwise seen from outside (the canvas culls the faces turned away), unless
// the transform mirrors the box.
void Box(GlCanvas& canvas, const Vector3 (&p)[8], const Color& color) {
    const bool translucent = color.a < 0.99f;
    // The triple product of the box's x, y and z edges. It is positive for a plain box and turns
    // negative when an odd number of axes is scaled negatively, which also reverses the winding of
    // every face.
    const bool mirrored = Vector3::Dot(Vector3::Cross(p[1] - p[0], p[2] - p[0]), p[4] - p[0]) < 0.0f;
    // The first face, 0 1 3 2, is the local -z one: seen from outside it runs bottom left, bottom
    // right, top right, top left.
    const int faces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    for (const auto& f : faces) {
        // Reading the corners backwards restores the counter-clockwise order, without which the
        // canvas would cull the outer sides of a mirrored box.
        if (mirrored) Face(canvas, p[f[3]], p[f[2]], p[f[1]], p[f[0]], color, translucent);
        else Face(canvas, p[f[0]], p[f[1]], p[f[2]], p[f[3]], color, translucent);
    }
}

// A windows renderer: a dark box, and its windows on the front face, lit as visible.
void Windows(GlCanvas& canvas, const Vector3 (&p)[8], const Color& color, std::span<const float> visibility) {
    // The renderer's own colour is kept for the windows; the box behind them has a fixed dark one.
    Box(canvas, p, Color(0.08f, 0.08f, 0.10f, 1.0f));
    // The front face (local -z): p[2] top left, p[3] top right, p[0] bottom left.
    const Vector3 origin = p[2], across = p[3] - p[2], down = p[0] - p[2];
    // Across is local +x and down is local -y, so their cross product points along -z, out of the
    // front face. Without the small offset the windows would lie in the plane of the face and
    // compete with it for depth.
    const Vector3 toward = Vector3::Cross(across, down).Normalized() * 0.01f;  // off the face, out of the box
    constexpr int SIDE = 16;
    for (int i = 0; i < SIDE * SIDE; ++i) {
        // A window past the end of the array counts as unlit, and values after the 256th are not
        // read.
        const float v =
            i < static_cast<int>(visibility.size()) ? std::clamp(visibility[static_cast<size_t>(i)], 0.0f, 1.0f) : 0.0f;
        const float col = static_cast<float>(i % SIDE), row = static_cast<float>(i / SIDE);
        const float inset = 0.15f;
        // A cell is 1/16 of the face each way, and the window fills its middle 70 percent. Window
        // 17 is in column 1, row 1, so it starts 1.15 / 16 = 0.072 of the way across and down.
        const Vector3 a = origin + across * ((col + inset) / SIDE) + down * ((row + inset) / SIDE) + toward;
        const Vector3 b = a + across * ((1 - 2 * inset) / SIDE);
        const Vector3 d = a + down * ((1 - 2 * inset) / SIDE);
        const Color lit = v > 0.0f ? Scaled(color, v) : Color(0.03f, 0.03f, 0.05f, 1.0f);
        // Top left, bottom left, bottom right, top right is counter-clockwise from the front. The
        // floor equals the unlit colour, so a faintly lit window is never darker than an unlit
        // one, and alpha 1 keeps it solid whatever the material says.
        canvas.SolidQuad(a, d, b + (d - a), b,
                         Color(std::max(lit.r, 0.03f), std::max(lit.g, 0.03f), std::max(lit.b, 0.05f), 1.0f));
    }
}

void DrawRenderer(GlCanvas& canvas, const Renderer& r, const Ids& ids) {
    const Transform* t = r.GetTransform();
    Vector3 p[8];
    Corners(r, *t, p);
    // Nothing of a box wholly behind the camera is drawn: leave it out before it costs anything.
    const CanvasCamera& cam = canvas.Camera();
    const Vector3 ahead = cam.rotation * Vector3(0, 0, 1);
    // Compares only the depth along the view direction, so boxes off to the side still go through.
    // One corner beyond the near plane is enough to keep the box.
    if (std::all_of(std::begin(p), std::end(p),
                    [&](const Vector3& c) { return Vector3::Dot(c - cam.position, ahead) < cam.nearPlane; }))
        return;
    const Color color = RendererColor(r, ids);
    // An array that is present but empty does not make a windows renderer; it is drawn as a plain
    // box.
    if (auto visibility = r.GetEffectiveFloatArray(ids.visibility); visibility && !visibility->empty())
        Windows(canvas, p, color, *visibility);
    else Box(canvas, p, color);
}

void DrawLine(GlCanvas& canvas, const LineRenderer& line) {
    const auto& points = line.GetPositions();
    if (points.size() < 2) return;
    const Transform* t = line.GetTransform();
    auto at = [&](size_t i) { return line.useWorldSpace ? points[i] : t->TransformPoint(points[i]); };
    // A loop adds one closing segment: three points give three, and the modulo below leads the
    // last from point 2 back to point 0.
    const size_t segments = points.size() - 1 + (line.loop ? 1 : 0);
    for (size_t i = 0; i < segments; ++i) {
        // Each segment has one colour, taken at its start: with four segments f is 0, 0.25, 0.5
        // and 0.75.
        const float f = static_cast<float>(i) / static_cast<float>(segments);
        const Color c = Color::LerpUnclamped(line.startColor, line.endColor, f);
        canvas.Line(at(i), at((i + 1) % points.size()), Color(c.r, c.g, c.b, 1.0f));
    }
}

void DrawLight(GlCanvas& canvas, const Light& light) {
    const Vector3 at = light.GetTransform()->Position();
    const float k = std::clamp(light.intensity, 0.0f, 4.0f);
    // Opacity grows with intensity: 0.65 at intensity 1, and full from about 2.2 on.
    const Color glow = Color(light.color.r, light.color.g, light.color.b, std::min(1.0f, 0.35f + 0.3f * k));
    // The glow's size is a hint of the range, not its measure: range 10 at intensity 1 gives 0.15
    // + 0.8 = 0.95, and the clamp stops at 1.5 so that a strong light does not flood the picture.
    // The ring below shows the true range.
    canvas.Glow(at, std::clamp(0.15f + 0.08f * light.range * std::min(k, 1.5f), 0.15f, 1.5f), glow);
    if (light.type != LightType::Directional && light.range > 0.0f)
        canvas.Ring(at, light.range, Color(light.color.r, light.color.g, light.color.b, 1.0f) * 0.35f, 40);
}

int DrawParticles(GlCanvas& canvas, const ParticleSystem& system) {
    const Transform* t = system.GetTransform();
    // Only locally simulated particles are stored relative to the transform; the positions of the
    // others are used as world positions.
    const bool local = system.main.simulationSpace == ParticleSystemSimulationSpace::Local;
    int n = 0;
    for (const Particle& p : system.LiveParticles()) {
        const Color32 c = system.GetCurrentColor(p);
        const float size = std::clamp(system.GetCurrentSize(p), 0.005f, 2.0f);
        // The size is a diameter, hence the half. The floor on alpha keeps a particle that has
        // almost faded out visible in the picture.
        canvas.Dot(local ? t->TransformPoint(p.position) : p.position, size * 0.5f,
                   Color(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, std::max(0.25f, c.a / 255.0f)));
        ++n;
    }
    return n;
}

void DrawHand(GlCanvas& canvas, const HandSkeleton& hand) {
    if (!hand.IsInitialized()) return;
    const Color color = hand.hand == Handedness::Left ? Color(0.45f, 0.85f, 1.0f, 1.0f) : Color(1.0f, 0.7f, 0.4f, 1.0f);
    const auto& bones = hand.Bones();
    for (const HandSkeleton::Bone& bone : bones) {
        if (!bone.transform) continue;
        const Vector3 at = bone.transform->Position();
        canvas.Dot(at, 0.006f, color);
        const Transform* parent = bone.transform->Parent();
        // A bone's parent may be some object outside the hand, and a line to it would leave the
        // hand, so the parent must be among the bones. A null parent would match a bone without a
        // transform, which is why it is tested as well below.
        const bool parentIsBone =
            std::any_of(bones.begin(), bones.end(), [&](const HandSkeleton::Bone& b) { return b.transform == parent; });
        if (parent && parentIsBone) canvas.Line(parent->Position(), at, color);
    }
}

// A graphic of a world-space panel: its rectangle in the world.
bool PanelCorners(const Graphic& g, Vector3 (&p)[4]) {
    const Canvas* panel = g.GetCanvas();
    // Panels of other render modes have no place in the world; on false both callers draw nothing.
    if (!panel || panel->renderMode != RenderMode::WorldSpace) return false;
    const RectTransform* rect = g.GetGameObject()->GetComponent<RectTransform>();
    if (!rect) return false;
    const Rect r = rect->GetRect();
    const Transform* t = g.GetTransform();
    // The corners go round the rectangle, so p[0] and p[3] bound its left edge. DrawText takes its
    // origin from those two, and DrawImage joins neighbours for the outline.
    p[0] = t->TransformPoint({r.x, r.y, 0});
    p[1] = t->TransformPoint({r.x + r.width, r.y, 0});
    p[2] = t->TransformPoint({r.x + r.width, r.y + r.height, 0});
    p[3] = t->TransformPoint({r.x, r.y + r.height, 0});
    return true;
}

void DrawImage(GlCanvas& canvas, const Image& image) {
    Vector3 p[4];
    if (!PanelCorners(image, p)) return;
    // A little darker than its colour, and outlined, so white text on a white button still reads.
    const Color c(image.color.r * 0.72f, image.color.g * 0.72f, image.color.b * 0.72f, image.color.a);
    canvas.Translucent(p[0], p[1], p[2], c);
    canvas.Translucent(p[0], p[2], p[3], c);
    const Color edge(image.color.r * 0.35f, image.color.g * 0.35f, image.color.b * 0.35f, 1.0f);
    for (int i = 0; i < 4; ++i) canvas.Line(p[i], p[(i + 1) % 4], edge);
}

void DrawText(GlCanvas& canvas, const Text& text) {
    Vector3 p[4];
    if (text.text.empty() || !PanelCorners(text, p)) return;
    const Transform* t = text.GetTransform();
    const float scale = t->LossyScale().y;
    const Vector3 lift = t->TransformDirection({0, 0, -0.002f});  // just in front of the panel
    // The midpoint of p[0] and p[3] is the middle of the left edge, which is where WorldText
    // expects its origin.
    canvas.WorldText(text.text, (p[0] + p[3]) * 0.5f + lift, t->TransformDirection({1, 0, 0}),
                     t->TransformDirection({0, 1, 0}), static_cast<float>(text.fontSize) * scale, text.color);
}

void DrawTextMesh(GlCanvas& canvas, const TextMesh& label) {
    if (label.text.empty()) return;
    const Transform* t = label.GetTransform();
    canvas.WorldText(label.text, t->Position(), t->TransformDirection({1, 0, 0}), t->TransformDirection({0, 1, 0}),
                     label.characterSize * 10.0f * t->LossyScale().y, label.color);
}

// Where a world point falls on the screen; false behind the camera.
bool Project(const GlCanvas& canvas, const Vector3& p, float& x, float& y) {
    const CanvasCamera& cam = canvas.Camera();
    const Quaternion inverse = Quaternion::Inverse(cam.rotation);
    // Into the camera's own axes, where z is the distance ahead.
    const Vector3 v = inverse * (p - cam.position);
    // Must come before the divisions by v.z: a point at or behind the camera would otherwise give
    // an infinite or mirrored position.
    if (v.z <= cam.nearPlane) return false;
    // The cotangent of half the field of view: at 90 degrees f is 1, so a point one unit ahead and
    // one unit up gets y = 0.5 - 0.5 = 0, the top edge of the screen.
    const float f = 1.0f / std::tan(cam.verticalFov * 0.5f * 3.14159265f / 180.0f);
    const float aspect = static_cast<float>(canvas.Width()) / static_cast<float>(canvas.Height());
    x = (v.x * f / aspect / v.z * 0.5f + 0.5f) * static_cast<float>(canvas.Width());
    y = (0.5f - v.y * f / v.z * 0.5f) * static_cast<float>(canvas.Height());
    return true;
}

bool DrawOverlays(GlCanvas& canvas, const HeadsetRuntime& headset) {
    bool cube = false;
    // The cube is looked for in a pass of its own so that the black goes down before any quad,
    // whatever the order of the layers.
    for (const CompositorLayer* layer : headset.OverlayLayers())
        if (layer->shape == OverlayShape::Cubemap) cube = true;
    if (cube)
        canvas.ScreenRect(0, 0, static_cast<float>(canvas.Width()), static_cast<float>(canvas.Height()),
                          Color::Black());
    for (const CompositorLayer* layer : headset.OverlayLayers()) {
        if (layer->shape != OverlayShape::Quad) continue;
        const Pose pose = layer->WorldPose();
        float x0, y0, x1, y1;
        // Two opposite corners of a panel 0.8 wide and 0.2 high around the layer's pose. If either
        // is behind the camera the whole panel is left out.
        if (!Project(canvas, pose.position + pose.rotation * Vector3(-0.4f, 0.1f, 0), x0, y0) ||
            !Project(canvas, pose.position + pose.rotation * Vector3(0.4f, -0.1f, 0), x1, y1))
            continue;
        // A turned pose can swap the projected corners, so the left and top edges are found by
        // minimum and the size by absolute difference.
        const float left = std::min(x0, x1), top = std::min(y0, y1);
        canvas.ScreenRect(left, top, std::fabs(x1 - x0), std::fabs(y1 - y0), Color(0.18f, 0.18f, 0.22f, 1.0f));
        canvas.ScreenText("loading", left + 8, top + 4, std::max(10.0f, std::fabs(y1 - y0) * 0.5f),
                          Color(0.85f, 0.85f, 0.9f, 1.0f));
    }
    return cube;
}

}  // namespace

WorldPictureCounts DrawWorld(const World& world, const HeadsetRuntime& headset, GlCanvas& canvas) {
    static const Ids ids;
    WorldPictureCounts counts;
    world.ForEachComponent(false, [&](Component* c) {
        if (!c->IsActiveAndEnabled()) return false;
        if (auto* line = dynamic_cast<LineRenderer*>(c)) {
            DrawLine(canvas, *line);
        } else if (dynamic_cast<MeshRenderer*>(c) || dynamic_cast<SkinnedMeshRenderer*>(c)) {
            // The static_cast relies on the two dynamic_casts in the condition, which have shown
            // that the component is a renderer.
            DrawRenderer(canvas, *static_cast<Renderer*>(c), ids);
            // Counts renderers met, including those DrawRenderer leaves out behind the camera.
            ++counts.renderers;
        } else if (auto* light = dynamic_cast<Light*>(c)) {
            DrawLight(canvas, *light);
            ++counts.lights;
        } else if (auto* particles = dynamic_cast<ParticleSystem*>(c)) {
            counts.particles += DrawParticles(canvas, *particles);
        } else if (auto* hand = dynamic_cast<HandSkeleton*>(c)) {
            DrawHand(canvas, *hand);
        } else if (auto* image = dynamic_cast<Image*>(c)) {
            if (image->IsDrawn()) {
                DrawImage(canvas, *image);
                ++counts.panels;
            }
        } else if (auto* text = dynamic_cast<Text*>(c)) {
            if (text->IsDrawn()) DrawText(canvas, *text);
        } else if (auto* label = dynamic_cast<TextMesh*>(c)) {
            DrawTextMesh(canvas, *label);
        }
        return false;
    });
    counts.overlay = DrawOverlays(canvas, headset);
    return counts;
}

}  // namespace Engine
