// PanelSurface: where a panel is in the world, flat or curved (CurvedPanel on the canvas's object).
// Panel coordinates are the flat x and y in the root canvas's local plane.
//  - RaySurface meets the panel's surface from its front only (the side it faces: −z of the canvas
//    for a flat panel, the concave side of a curved one); a ray that comes from behind passes
//    through. The whole plane or cylinder counts; bounds are the caller's business. The distance is
//    in world units along the ray, within maxDistance.
//  - PanelRect gives an element's rectangle in its canvas's panel coordinates (from its transforms,
//    so it follows layouts, scroll views and scaling).
//  - PanelToWorld maps panel coordinates to the world, bent when the panel is curved.
#pragma once

#include "platform/math/Ray.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/panels/Rect.h"

namespace Engine {

class Canvas;
class RectTransform;

struct PanelSurfaceHit {
    Vector2 panelPosition;
    Vector3 point;
    Vector3 normal;  // unit, towards the side the panel faces
    float distance = 0.0f;
};

namespace PanelSurface {

// The bend radius of the canvas's panel (0 when it is flat).
float RadiusOf(const Canvas& canvas);
bool RaySurface(const Canvas& canvas, const Ray& ray, float maxDistance, PanelSurfaceHit& hit);
Rect PanelRect(const Canvas& canvas, const RectTransform& element);
Vector3 PanelToWorld(const Canvas& canvas, const Vector2& panelPosition);
// The world point of the centre of an element's rectangle on its root canvas's panel; the
// element's own position when it is on no canvas.
Vector3 ElementCentre(const RectTransform& element);

}  // namespace PanelSurface

}  // namespace Engine
