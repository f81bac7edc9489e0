// RectTransform: the rectangle of a panel element, kept beside its object's Transform. The element's
// rectangle is placed in its parent's rectangle (the parent object's RectTransform; a zero-size
// rectangle at the parent's origin when it has none):
//  - anchors (anchorMin, anchorMax) are fractions of the parent's rectangle; where they are equal
//    the element has the size sizeDelta, where they differ it stretches: size = parent size ×
//    (anchorMax − anchorMin) + sizeDelta;
//  - pivot is the fraction of the element's own rectangle that its Transform's position marks;
//  - anchoredPosition is the pivot's offset from the anchor reference point (the point between the
//    anchors at the pivot's fraction).
// Promises: the object's local x and y follow from these values (local z, rotation and scale are
// its own) at creation, on every setter, and on ForceUpdateRectTransforms; a change of the
// element's rectangle places its RectTransform descendants again. GetRect is in the element's own
// space, relative to its pivot: (−pivot.x × width, −pivot.y × height, width, height).
#pragma once

#include "platform/math/Vector2.h"
#include "platform/panels/Rect.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace Engine {

class RectTransform final : public Component {
public:
    void Awake() override;

    Vector2 GetAnchorMin() const { return anchorMin_; }
    Vector2 GetAnchorMax() const { return anchorMax_; }
    Vector2 GetAnchoredPosition() const { return anchoredPosition_; }
    Vector2 GetSizeDelta() const { return sizeDelta_; }
    Vector2 GetPivot() const { return pivot_; }
    void SetAnchorMin(const Vector2& anchor);
    void SetAnchorMax(const Vector2& anchor);
    void SetAnchoredPosition(const Vector2& position);
    void SetSizeDelta(const Vector2& sizeDelta);
    void SetPivot(const Vector2& pivot);

    Rect GetRect() const;
    Vector2 GetSize() const { return GetRect().Size(); }
    // Makes the rectangle this size with the anchors it has (sizeDelta takes up the difference).
    void SetSize(const Vector2& size);

    // Sets anchoredPosition so that the object's local x and y become these (the inverse of placing).
    void SetLocalPositionXY(const Vector2& local);
    // Takes anchoredPosition back from the Transform's local x and y, for code that moved the
    // Transform directly.
    void TakePositionFromTransform();

    // Places this element and every RectTransform below it from their current values.
    void ForceUpdateRectTransforms();

    // The RectTransform of the parent object, if any.
    RectTransform* ParentRect() const;

    template <class V>
    void Visit(V& v) {
        v("anchorMin", anchorMin_);
        v("anchorMax", anchorMax_);
        v("anchoredPosition", anchoredPosition_);
        v("sizeDelta", sizeDelta_);
        v("pivot", pivot_);
    }

private:
    void Place();

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 anchoredPosition_;
    Vector2 sizeDelta_{100.0f, 100.0f};
    Vector2 pivot_{0.5f, 0.5f};
    mutable const Transform* cachedParent_ = nullptr;
    mutable Ref<RectTransform> cachedParentRect_;
};

}  // namespace Engine
