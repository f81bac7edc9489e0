/*
 * Converts between world space and a canvas's flat panel coordinates, for flat and curved panels
 * alike. RaySurface goes from a world ray to a panel position, PanelToWorld goes back, and both
 * take the bend from RadiusOf so that they agree. PanelRect brings an element's rectangle into the
 * same coordinates, which ElementCentre uses to find its centre in the world.
 */
#include "platform/panels/PanelSurface.h"

#include <cmath>

#include "platform/panels/Canvas.h"
#include "platform/panels/CurvedPanel.h"
#include "platform/panels/RectTransform.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace Engine::PanelSurface {

// Zero stands for flat: no CurvedPanel, an inactive one, or a radius that is not positive.
float RadiusOf(const Canvas& canvas) {
    const CurvedPanel* curved = canvas.GetComponent<CurvedPanel>();
    return curved && curved->IsActiveAndEnabled() && curved->IsCurved() ? curved->radius : 0.0f;
}

bool RaySurface(const Canvas& canvas, const Ray& ray, float maxDistance, PanelSurfaceHit& hit) {
    const Transform* t = canvas.GetTransform();
    if (!t || ray.Direction() == Vector3::Zero()) return false;
    // In the canvas's local space the ray keeps its world parameter: o + s·d there is the local
    // image of the world point at distance s.
    const Vector3 o = t->InverseTransformPoint(ray.Origin());
    const Vector3 d = t->InverseTransformVector(ray.Direction());
    const float radius = RadiusOf(canvas);
    float s = 0.0f;
    Vector3 local, localNormal;
    if (radius <= 0.0f) {
        if (!(d.z > 0.0f)) return false;  // parallel, or coming from behind
        s = -o.z / d.z;
        local = o + d * s;
        localNormal = {0.0f, 0.0f, -1.0f};
    } else {
        // Circle x² + (z + R)² = R² in the xz plane; from the concave side the ray meets the panel
        // where it leaves the circle (the larger root), moving outwards.
        const float px = o.x, pz = o.z + radius;
        const float a = d.x * d.x + d.z * d.z;
        if (a <= 1e-12f) return false;  // along the cylinder's axis
        const float b = 2.0f * (px * d.x + pz * d.z);
        const float c = px * px + pz * pz - radius * radius;
        const float disc = b * b - 4.0f * a * c;
        if (disc < 0.0f) return false;
        // With R = 1000, a ray from (0, 0, -1000) along +z has a = 1, b = 0 and c = -1000000, so s
        // = 1000 and it lands at z = 0.
        s = (-b + std::sqrt(disc)) / (2.0f * a);
        local = o + d * s;
        const float rx = local.x, rz = local.z + radius;
        const float angle = std::atan2(rx, rz);
        // Points from the surface to the axis; dividing by the radius makes it unit length.
        localNormal = {-rx / radius, 0.0f, -rz / radius};
        // Arc length from the centre column is the flat x: a quarter turn at R = 1000 gives about
        // 1571.
        local = {angle * radius, local.y, 0.0f};  // as panel coordinates below
    }
    // The negated test also rejects a NaN distance.
    if (!(s >= 0.0f) || s > maxDistance) return false;
    hit.panelPosition = {local.x, local.y};
    hit.distance = s;
    hit.point = ray.GetPoint(s);
    hit.normal = t->TransformDirection(localNormal).Normalized();
    return true;
}

// Takes the bounds of all four corners because the element may be rotated relative to the canvas;
// depth is dropped.
Rect PanelRect(const Canvas& canvas, const RectTransform& element) {
    const Transform* ct = canvas.GetTransform();
    const Transform* et = element.GetTransform();
    const Rect r = element.GetRect();
    if (!ct || !et) return r;
    float xMin = 0, xMax = 0, yMin = 0, yMax = 0;
    const Vector2 corners[4] = {{r.XMin(), r.YMin()}, {r.XMax(), r.YMin()}, {r.XMin(), r.YMax()}, {r.XMax(), r.YMax()}};
    for (int i = 0; i < 4; ++i) {
        const Vector3 p = ct->InverseTransformPoint(et->TransformPoint({corners[i].x, corners[i].y, 0.0f}));
        if (i == 0 || p.x < xMin) xMin = p.x;
        if (i == 0 || p.x > xMax) xMax = p.x;
        if (i == 0 || p.y < yMin) yMin = p.y;
        if (i == 0 || p.y > yMax) yMax = p.y;
    }
    return {xMin, yMin, xMax - xMin, yMax - yMin};
}

Vector3 PanelToWorld(const Canvas& canvas, const Vector2& p) {
    const Transform* t = canvas.GetTransform();
    if (!t) return {p.x, p.y, 0.0f};
    const float radius = RadiusOf(canvas);
    if (radius <= 0.0f) return t->TransformPoint({p.x, p.y, 0.0f});
    // Inverse of the angle times radius step in RaySurface.
    const float angle = p.x / radius;
    return t->TransformPoint({radius * std::sin(angle), p.y, -radius * (1.0f - std::cos(angle))});
}

Vector3 ElementCentre(const RectTransform& element) {
    const Canvas* canvas = element.GetComponentInParent<Canvas>(true);
    // Nested canvases are measured on the root, whose bend is the one applied.
    if (canvas) canvas = canvas->RootCanvas();
    if (!canvas) return element.GetTransform() ? element.GetTransform()->Position() : Vector3();
    return PanelToWorld(*canvas, PanelRect(*canvas, element).Center());
}

}  // namespace Engine::PanelSurface
