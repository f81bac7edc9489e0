/*
 * Stores a line's points and derives world positions, width, colour and bounds from them.
 * Single-point reads and writes pass through one index check, and the bounds are built from world
 * positions, so both coordinate spaces share the same path.
 */
#include "platform/render/LineRenderer.h"

#include "platform/base/Log.h"
#include "platform/math/Mathf.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace Engine {

// Shrinking drops points from the end; growing keeps the existing ones.
void LineRenderer::SetPositionCount(int count) { positions_.resize(count > 0 ? static_cast<size_t>(count) : 0); }

// The message gives the last valid index, so an empty line reports the range 0..-1.
bool LineRenderer::CheckIndex(int index, const char* operation) const {
    if (index >= 0 && index < PositionCount()) return true;
    Log::Error(GetGameObject(), "LineRenderer on {0}: {1} index {2} is outside 0..{3}",
               GetGameObject() ? GetGameObject()->GetName() : std::string(), operation, index, PositionCount() - 1);
    return false;
}

void LineRenderer::SetPosition(int index, const Vector3& position) {
    if (CheckIndex(index, "SetPosition")) positions_[static_cast<size_t>(index)] = position;
}

Vector3 LineRenderer::GetPosition(int index) const {
    return CheckIndex(index, "GetPosition") ? positions_[static_cast<size_t>(index)] : Vector3();
}

void LineRenderer::SetPositions(std::span<const Vector3> positions) {
    positions_.assign(positions.begin(), positions.end());
}

Vector3 LineRenderer::GetWorldPosition(int index) const {
    const Vector3 p = GetPosition(index);
    const Transform* t = GetTransform();
    // For a local-space line, a refused index gives the transformed zero point, not world zero.
    return useWorldSpace || !t ? p : t->TransformPoint(p);
}

// Widths 1 to 3 with multiplier 2 give 4 at t = 0.5.
float LineRenderer::WidthAt(float t) const { return Mathf::Lerp(startWidth, endWidth, t) * widthMultiplier; }

Color LineRenderer::ColorAt(float t) const { return Color::Lerp(startColor, endColor, t); }

Bounds LineRenderer::GetBounds() const {
    const Transform* t = GetTransform();
    if (positions_.empty()) return Bounds(t ? t->Position() : Vector3(), Vector3());
    // Starts at the first point, since a box started at zero would take in the origin too.
    Bounds b(GetWorldPosition(0), Vector3());
    for (int i = 1; i < PositionCount(); ++i) b.Encapsulate(GetWorldPosition(i));
    return b;
}

}  // namespace Engine

#include "platform/reflect/Registry.h"

VELMORA_COMPONENT(Engine::LineRenderer);
