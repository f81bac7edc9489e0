/*
 * Computes an element's rectangle from its anchors, size and pivot, and writes the resulting
 * position to its Transform. Sizes are not stored: GetRect works them out through the parents on
 * each call. Positions are stored, so whatever changes a rectangle must go through
 * ForceUpdateRectTransforms to place the descendants again.
 */
#include "platform/panels/RectTransform.h"

#include "platform/reflect/Registry.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace Engine {

void RectTransform::Awake() { Place(); }

void RectTransform::SetAnchorMin(const Vector2& anchor) {
    anchorMin_ = anchor;
    ForceUpdateRectTransforms();
}
void RectTransform::SetAnchorMax(const Vector2& anchor) {
    anchorMax_ = anchor;
    ForceUpdateRectTransforms();
}
void RectTransform::SetAnchoredPosition(const Vector2& position) {
    anchoredPosition_ = position;
    Place();  // the rectangle itself is unchanged, so the children stay where they are
}
void RectTransform::SetSizeDelta(const Vector2& sizeDelta) {
    sizeDelta_ = sizeDelta;
    ForceUpdateRectTransforms();
}
void RectTransform::SetPivot(const Vector2& pivot) {
    pivot_ = pivot;
    // Even at the same size the children's local positions change, as they are measured from this
    // pivot: at width 100, moving pivot.x from 0.5 to 0 moves the left edge from −50 to 0.
    ForceUpdateRectTransforms();
}

RectTransform* RectTransform::ParentRect() const {
    const Transform* t = GetTransform();
    const Transform* parent = t ? t->Parent() : nullptr;
    if (!parent) return nullptr;
    // Rectangles ask for their parent's on every query: remember one found for the same parent
    // (it reads null once destroyed, and a new parent is looked up again).
    if (parent == cachedParent_)
        if (RectTransform* cached = cachedParentRect_.Get()) return cached;
    // A parent without a RectTransform is searched again on every call, so one added later is
    // found.
    RectTransform* found = parent->GetGameObject()->GetComponent<RectTransform>();
    cachedParent_ = parent;
    cachedParentRect_ = found;
    return found;
}

Rect RectTransform::GetRect() const {
    const RectTransform* parent = ParentRect();
    const Vector2 parentSize = parent ? parent->GetSize() : Vector2::Zero();
    // With a parent 400 wide, anchors 0.25 and 0.75 and sizeDelta −20, w is 400 × 0.5 − 20 = 180,
    // and pivot 0.5 puts the left edge at −90.
    const float w = parentSize.x * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x;
    const float h = parentSize.y * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y;
    return {-pivot_.x * w, -pivot_.y * h, w, h};
}

void RectTransform::SetSize(const Vector2& size) {
    const RectTransform* parent = ParentRect();
    const Vector2 parentSize = parent ? parent->GetSize() : Vector2::Zero();
    SetSizeDelta(
        {size.x - parentSize.x * (anchorMax_.x - anchorMin_.x), size.y - parentSize.y * (anchorMax_.y - anchorMin_.y)});
}

void RectTransform::Place() {
    Transform* t = GetTransform();
    if (!t) return;
    const RectTransform* parent = ParentRect();
    const Rect area = parent ? parent->GetRect() : Rect{};
    const float fx = anchorMin_.x + (anchorMax_.x - anchorMin_.x) * pivot_.x;
    const float fy = anchorMin_.y + (anchorMax_.y - anchorMin_.y) * pivot_.y;
    Vector3 local = t->LocalPosition();
    // area is relative to the parent's pivot. For a parent 400 wide with pivot 0.5, fx 0.5 and
    // offset 10, x is −200 + 200 + 10 = 10.
    local.x = area.x + area.width * fx + anchoredPosition_.x;
    local.y = area.y + area.height * fy + anchoredPosition_.y;
    t->SetLocalPosition(local);
}

void RectTransform::SetLocalPositionXY(const Vector2& local) {
    const RectTransform* parent = ParentRect();
    const Rect area = parent ? parent->GetRect() : Rect{};
    const float fx = anchorMin_.x + (anchorMax_.x - anchorMin_.x) * pivot_.x;
    const float fy = anchorMin_.y + (anchorMax_.y - anchorMin_.y) * pivot_.y;
    const Vector2 anchored{local.x - area.x - area.width * fx, local.y - area.y - area.height * fy};
    // Already there: nothing moves (layouts and scroll views ask this every frame).
    if (const Transform* t = GetTransform()) {
        const Vector3 now = t->LocalPosition();
        if (now.x == local.x && now.y == local.y) {
            // Stored even though nothing moves: the same local position needs another offset once
            // the anchors, the pivot or the parent's rectangle have changed.
            anchoredPosition_ = anchored;
            return;
        }
    }
    SetAnchoredPosition(anchored);
}

void RectTransform::TakePositionFromTransform() {
    if (const Transform* t = GetTransform()) {
        const Vector3 local = t->LocalPosition();
        SetLocalPositionXY({local.x, local.y});
    }
}

void RectTransform::ForceUpdateRectTransforms() {
    Place();
    const Transform* t = GetTransform();
    if (!t) return;
    // A child without a RectTransform ends the walk on its branch; elements below it take no size
    // from this one, as ParentRect looks only at the direct parent.
    for (const Transform* child : t->Children())
        if (RectTransform* r = child->GetGameObject()->GetComponent<RectTransform>()) r->ForceUpdateRectTransforms();
}

}  // namespace Engine

VELMORA_COMPONENT(Engine::RectTransform);
