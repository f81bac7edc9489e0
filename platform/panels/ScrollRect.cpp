#include "platform/panels/ScrollRect.h"

#include <cmath>
#include <optional>

#include "platform/panels/Canvas.h"
#include "platform/reflect/Registry.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/time/Time.h"

namespace Engine {

namespace {
Rect RectIn(const Transform& space, const RectTransform& element) {
    const Transform* et = element.GetTransform();
    const Rect r = element.GetRect();
    const Vector3 a = space.InverseTransformPoint(et->TransformPoint({r.XMin(), r.YMin(), 0.0f}));
    const Vector3 b = space.InverseTransformPoint(et->TransformPoint({r.XMax(), r.YMax(), 0.0f}));
    return {std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}

// Offset of the content along one axis, and how far it may go: 0..hidden.
float AxisNormalized(float viewMin, float viewSize, float contentMin, float contentSize) {
    const float hidden = contentSize - viewSize;
    return hidden > 0.0f ? (viewMin - contentMin) / hidden : 0.0f;
}
// Where the pivot must go along one axis for the content to cover the view (its edges lo..hi from
// the pivot): its start at the view's start when it is no larger than the view or starts inside
// it, its end at the view's end when it ends inside it; nothing when it is within its limits.
std::optional<float> AxisPivot(float viewMin, float viewSize, float pivot, float lo, float hi) {
    const float hidden = (hi - lo) - viewSize;
    const float offset = viewMin - (pivot + lo);  // how far the content's start is left of the view's
    if (hidden <= 0.0f || offset < 0.0f) return offset == 0.0f ? std::nullopt : std::optional<float>(viewMin - lo);
    if (offset > hidden) return viewMin + viewSize - hi;
    return std::nullopt;
}
}  // namespace

const RectTransform* ScrollRect::View() const {
    if (const RectTransform* v = viewport.Get()) return v;
    return GetComponent<RectTransform>();
}

Rect ScrollRect::ViewBounds() const {
    const RectTransform* view = View();
    return view ? view->GetRect() : Rect{};
}

Rect ScrollRect::ContentBounds() const {
    const RectTransform* view = View();
    const RectTransform* c = content.Get();
    if (!view || !c) return {};
    return RectIn(*view->GetTransform(), *c);
}

Vector2 ScrollRect::GetNormalizedPosition() const {
    const Rect v = ViewBounds(), c = ContentBounds();
    return {AxisNormalized(v.XMin(), v.width, c.XMin(), c.width),
            AxisNormalized(v.YMin(), v.height, c.YMin(), c.height)};
}

void ScrollRect::SetNormalizedPosition(const Vector2& position) {
    const Rect v = ViewBounds(), c = ContentBounds();
    const float hiddenX = std::fmax(0.0f, c.width - v.width), hiddenY = std::fmax(0.0f, c.height - v.height);
    // Wanted content start = view start − normalised × hidden.
    MoveContent({(v.XMin() - position.x * hiddenX) - c.XMin(), (v.YMin() - position.y * hiddenY) - c.YMin()});
}

void ScrollRect::MoveContent(const Vector2& offset) {
    RectTransform* c = content.Get();
    const RectTransform* view = View();
    if (!c || !view) return;
    const Transform* ct = c->GetTransform();
    Vector3 local = {offset.x, offset.y, 0.0f};
    if (const Transform* parent = ct->Parent())
        local = parent->InverseTransformVector(view->GetTransform()->TransformVector(local));
    const Vector3 now = ct->LocalPosition();
    c->SetLocalPositionXY({now.x + local.x, now.y + local.y});
}

void ScrollRect::ClampContent(bool& backX, bool& backY) {
    RectTransform* c = content.Get();
    const RectTransform* view = View();
    if (!c || !view) return;
    const Transform& space = *view->GetTransform();
    const Transform* ct = c->GetTransform();
    const Rect v = view->GetRect();
    const Rect r = c->GetRect();
    // The pivot and, apart from it, the rectangle's edges: the edges stay exact however far out the
    // pivot is, and the content is put where it belongs rather than moved by a difference of large
    // numbers (a row parked 2^31 units out would come back anywhere within a few hundred units).
    const Vector3 pivot = space.InverseTransformPoint(ct->Position());
    const Vector3 a = space.InverseTransformVector(ct->TransformVector({r.XMin(), r.YMin(), 0.0f}));
    const Vector3 b = space.InverseTransformVector(ct->TransformVector({r.XMax(), r.YMax(), 0.0f}));
    const std::optional<float> x =
        horizontal ? AxisPivot(v.XMin(), v.width, pivot.x, std::fmin(a.x, b.x), std::fmax(a.x, b.x)) : std::nullopt;
    const std::optional<float> y =
        vertical ? AxisPivot(v.YMin(), v.height, pivot.y, std::fmin(a.y, b.y), std::fmax(a.y, b.y)) : std::nullopt;
    if (!x && !y) return;
    backX = x.has_value();
    backY = y.has_value();
    const Vector3 world = space.TransformPoint({x.value_or(pivot.x), y.value_or(pivot.y), pivot.z});
    const Transform* parent = ct->Parent();
    const Vector3 local = parent ? parent->InverseTransformPoint(world) : world;
    const Vector3 now = ct->LocalPosition();
    c->SetLocalPositionXY({x ? local.x : now.x, y ? local.y : now.y});
}

void ScrollRect::LateUpdate() { Step(Time::UnscaledDeltaTime()); }

void ScrollRect::Step(float dt) {
    RectTransform* c = content.Get();
    if (!c) return;
    c->TakePositionFromTransform();
    if (dragging_) {
        if (dt > 0.0f) velocity = dragMoved_ * (1.0f / dt);
        dragMoved_ = Vector2::Zero();
    } else if (inertia) {
        if (velocity != Vector2::Zero() && dt > 0.0f) {
            MoveContent({horizontal ? velocity.x * dt : 0.0f, vertical ? velocity.y * dt : 0.0f});
            velocity = velocity * std::pow(decelerationRate, dt);
            if (velocity.Magnitude() < 1.0f) velocity = Vector2::Zero();
        }
    } else {
        velocity = Vector2::Zero();
    }
    if (movementType == ScrollMovement::Clamped) {
        bool backX = false, backY = false;
        ClampContent(backX, backY);
        if (backX) velocity.x = 0.0f;
        if (backY) velocity.y = 0.0f;
    }
}

bool ScrollRect::OnBeginDrag(const PointerEventData&) {
    if (!IsActiveAndEnabled() || !content) return false;
    dragging_ = true;
    dragMoved_ = Vector2::Zero();
    velocity = Vector2::Zero();
    return true;
}

void ScrollRect::OnDrag(const PointerEventData& data) {
    if (!dragging_) return;
    // The pointer's movement is in the panel's units: bring it into the viewport's.
    Vector2 delta = data.delta;
    const RectTransform* view = View();
    if (const Canvas* canvas = GetComponentInParent<Canvas>(true); canvas && view) {
        const Vector3 world = canvas->RootCanvas()->GetTransform()->TransformVector({delta.x, delta.y, 0.0f});
        const Vector3 local = view->GetTransform()->InverseTransformVector(world);
        delta = {local.x, local.y};
    }
    const Vector2 move{horizontal ? delta.x : 0.0f, vertical ? delta.y : 0.0f};
    MoveContent(move);
    dragMoved_ = dragMoved_ + move;
}

void ScrollRect::OnEndDrag(const PointerEventData&) { dragging_ = false; }

}  // namespace Engine

VELMORA_COMPONENT(Engine::ScrollRect);
VELMORA_ENUM(Engine::ScrollMovement, (Unrestricted, Clamped));
