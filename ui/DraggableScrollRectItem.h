// DraggableScrollRectItem: lets the hand's own ray (a collider on this object) fling the nearest
// scroll view above it. The drag runs on a plane through the object facing back along its forward
// axis (set at creation and when enabled): each frame the ray meets it, the scroll view's velocity
// becomes the drag point's movement since the last frame times velocityMultiplier; a ray that no
// longer meets the plane ends the drag. While the primary (secondary) mouse button is held the
// scroll view's velocity is (velocityMultiplier, 0) ((−velocityMultiplier, 0)), for desktop tests.
#pragma once

#include "input/IDraggable.h"
#include "platform/math/Plane.h"
#include "platform/math/Vector3.h"
#include "platform/panels/ScrollRect.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace Velmora {

class DraggableScrollRectItem final : public Engine::Component, public IDraggable {
public:
    float velocityMultiplier = 10000.0f;

    Engine::ScrollRect* GetScrollRect() const { return scrollRect.Get(); }
    bool IsDragged() const { return dragged; }

    void Awake() override;
    void OnEnable() override;
    void Update() override;

    bool DragStart(const Engine::Vector3& position) override;
    bool Drag(const Engine::Ray& ray) override;
    void Release() override;
    void DragScrollRect(const Engine::Vector3& velocity);

    template <class V>
    void Visit(V& v) {
        v("velocityMultiplier", velocityMultiplier);
    }

private:
    void SetPlane();

    Engine::Ref<Engine::ScrollRect> scrollRect;
    Engine::Vector3 dragPos, dragPosLast;
    bool dragged = false;
    Engine::Plane forwardPlane;
};

}  // namespace Velmora
