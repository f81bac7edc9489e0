// LineRenderer: a line through a list of points, with a width and a colour that run from its
// start to its end. Points are in world space (useWorldSpace) or in the object's local space,
// where they follow the transform. Promises: positions are read and written by index within
// 0..PositionCount()-1; an index outside that range is refused with an error and changes nothing.
// GetBounds is the world-space box around the points (the object's position when there are none).
#pragma once

#include <span>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Vector3.h"
#include "platform/render/Renderer.h"

namespace Engine {

class LineRenderer final : public Renderer {
public:
    bool useWorldSpace = true;
    bool loop = false;
    float startWidth = 1.0f;
    float endWidth = 1.0f;
    float widthMultiplier = 1.0f;
    Color startColor = Color::White();
    Color endColor = Color::White();

    int PositionCount() const { return static_cast<int>(positions_.size()); }
    // New points are at the origin; a negative count is taken as 0.
    void SetPositionCount(int count);
    void SetPosition(int index, const Vector3& position);
    // Zero, with an error logged, for an index out of range.
    Vector3 GetPosition(int index) const;
    void SetPositions(std::span<const Vector3> positions);
    const std::vector<Vector3>& GetPositions() const { return positions_; }
    // A point in world space, whichever space the line is in.
    Vector3 GetWorldPosition(int index) const;

    // Width and colour at a fraction t (0 start, 1 end; clamped) of the line.
    float WidthAt(float t) const;
    Color ColorAt(float t) const;

    Bounds GetBounds() const override;

    template <class V>
    void Visit(V& v) {
        Renderer::Visit(v);
        v("positions", positions_);
        v("useWorldSpace", useWorldSpace);
        v("loop", loop);
        v("startWidth", startWidth);
        v("endWidth", endWidth);
        v("widthMultiplier", widthMultiplier);
        v("startColor", startColor);
        v("endColor", endColor);
    }

private:
    bool CheckIndex(int index, const char* operation) const;

    std::vector<Vector3> positions_;
};

}  // namespace Engine
