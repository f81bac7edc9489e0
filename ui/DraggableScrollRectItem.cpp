/*
 * Turns the movement of a ray across a plane into scroll velocity. DragStart stores the first
 * point, each Drag compares the new hit with the stored one and hands the difference to
 * DragScrollRect, and Release ends the drag. The scroll view is looked up once, in Awake; without
 * one a drag still runs but moves nothing.
 */
#include "ui/DraggableScrollRectItem.h"

#include "platform/base/Log.h"
#include "platform/devices/InputDevices.h"
#include "platform/reflect/Registry.h"
#include "platform/scene/Transform.h"

namespace Velmora {

void DraggableScrollRectItem::Awake() {
    scrollRect = GetComponentInParent<Engine::ScrollRect>(true);
    SetPlane();
}

void DraggableScrollRectItem::OnEnable() { SetPlane(); }

void DraggableScrollRectItem::SetPlane() {
    const Engine::Transform* t = GetTransform();
    // The plane is a snapshot: if the object moves while enabled, the plane stays behind until the
    // next OnEnable.
    forwardPlane = Engine::Plane(-t->Forward(), t->Position());
}

void DraggableScrollRectItem::Update() {
    Engine::ScrollRect* scroll = scrollRect.Get();
    if (!scroll) return;
    const Engine::InputDevices& devices = Engine::InputDevices::Current();
    if (devices.GetMouseButton(Engine::MouseButton::Left)) scroll->velocity = {velocityMultiplier, 0.0f};
    // Tested second, so with both buttons held this velocity is the one that stands.
    if (devices.GetMouseButton(Engine::MouseButton::Right)) scroll->velocity = {-velocityMultiplier, 0.0f};
}

bool DraggableScrollRectItem::DragStart(const Engine::Vector3& position) {
    // A second start is refused until Release, so it cannot shift the stored point in mid-drag.
    if (dragged) return false;
    Engine::Log::Warning(GetGameObject(), "Attached");
    dragPos = dragPosLast = position;
    dragged = true;
    return true;
}

bool DraggableScrollRectItem::Drag(const Engine::Ray& ray) {
    float enter = 0.0f;
    if (!forwardPlane.Raycast(ray, enter)) {
        Release();
        return false;
    }
    Engine::Log::Warning(GetGameObject(), "Plane Raycast Hitting");
    dragPos = ray.GetPoint(enter);
    // Must come before dragPosLast is updated, or the difference would be zero. A step of 0.002
    // along x with the multiplier at 10000 gives a velocity of 20; the z part is dropped.
    DragScrollRect(dragPos - dragPosLast);
    dragPosLast = dragPos;
    return true;
}

void DraggableScrollRectItem::DragScrollRect(const Engine::Vector3& velocity) {
    if (Engine::ScrollRect* scroll = scrollRect.Get())
        scroll->velocity = Engine::Vector2(velocity.x, velocity.y) * velocityMultiplier;
}

void DraggableScrollRectItem::Release() {
    Engine::Log::Warning(GetGameObject(), "Released");
    dragged = false;
}

}  // namespace Velmora

VELMORA_COMPONENT(Velmora::DraggableScrollRectItem);
