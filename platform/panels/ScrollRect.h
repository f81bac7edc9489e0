// ScrollRect: a scroll view — a content rectangle moved behind a viewport (its own rectangle when
// no viewport is set). Positions, sizes and velocity are in the viewport's local units.
//  - Normalised position per axis: 0 when the content's left (lower) edge is at the viewport's
//    left (lower) edge, 1 when its right (upper) edge is at the viewport's right (upper) edge; 0
//    when the content is no larger than the viewport. Setting it moves the content.
//  - Dragged by a panel pointer (the drag contracts): the content follows the pointer along the
//    enabled axes, and velocity takes the drag's speed.
//  - Each frame (unscaled time, so it scrolls while the story is paused), when not dragged: with
//    inertia, the content moves by velocity and velocity decays to decelerationRate of itself per
//    second (and to zero below one unit per second); without inertia velocity is zero.
//  - Clamped movement keeps the content covering the viewport (normalised 0..1), and an axis that
//    meets a limit loses its velocity; Unrestricted lets it go anywhere. Content moved however far
//    out (2^31 units, say) is back at its limit within the same step.
// The content may be moved from outside through its Transform: the scroll view takes its position
// from there every frame.
#pragma once

#include <cstdint>

#include "platform/math/Vector2.h"
#include "platform/panels/PointerEvents.h"
#include "platform/panels/Rect.h"
#include "platform/panels/RectTransform.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace Engine {

enum class ScrollMovement : int32_t { Unrestricted = 0, Clamped = 1 };

class ScrollRect final : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
public:
    static constexpr int EXECUTION_ORDER = 300;

    Ref<RectTransform> content;
    Ref<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = false;
    ScrollMovement movementType = ScrollMovement::Clamped;
    bool inertia = true;
    float decelerationRate = 0.135f;
    Vector2 velocity;

    void LateUpdate() override;
    // One frame of movement of dt seconds (the late update uses the unscaled frame time).
    void Step(float dt);

    Vector2 GetNormalizedPosition() const;
    void SetNormalizedPosition(const Vector2& position);
    float HorizontalNormalizedPosition() const { return GetNormalizedPosition().x; }
    void SetHorizontalNormalizedPosition(float x) { SetNormalizedPosition({x, GetNormalizedPosition().y}); }
    bool IsDragging() const { return dragging_; }

    // The content's and viewport's rectangles in the viewport's local space.
    Rect ContentBounds() const;
    Rect ViewBounds() const;
    // Moves the content by an offset in the viewport's local space.
    void MoveContent(const Vector2& offset);

    bool OnBeginDrag(const PointerEventData& data) override;
    void OnDrag(const PointerEventData& data) override;
    void OnEndDrag(const PointerEventData& data) override;

    template <class V>
    void Visit(V& v) {
        v("content", content);
        v("viewport", viewport);
        v("horizontal", horizontal);
        v("vertical", vertical);
        v("movementType", movementType);
        v("inertia", inertia);
        v("decelerationRate", decelerationRate);
    }

private:
    const RectTransform* View() const;
    // Puts the content back within its limits, and says along which axes it had to.
    void ClampContent(bool& backX, bool& backY);

    bool dragging_ = false;
    Vector2 dragMoved_;  // moved by the drag since the last step
};

}  // namespace Engine
