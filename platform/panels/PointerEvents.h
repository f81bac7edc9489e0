// What a panel pointer tells the elements it reaches (PointerInputModule). An element takes part by
// implementing the handler contracts it needs on a component of its object; the module looks for
// each contract on the element under the pointer and then up its parents, up to its canvas.
#pragma once

#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

namespace Engine {

class GameObject;

struct PointerEventData {
    int pointerId = 0;
    Vector2 position;  // panel coordinates on the pressed (or hovered) panel
    Vector2 pressPosition;
    Vector2 delta;  // movement since the last event, panel coordinates
    Vector3 worldPosition;
    float distance = 0.0f;
    GameObject* hovered = nullptr;  // the element under the pointer now (may be null)
    GameObject* pressed = nullptr;  // the element the press landed on (null when not pressed)
};

class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(const PointerEventData& data) = 0;
};
class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(const PointerEventData& data) = 0;
};
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& data) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& data) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& data) = 0;
};
// A drag begins once a held pointer has moved the module's drag threshold; a handler that returns
// false refuses it (it then hears no drag and no end for this press).
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual bool OnBeginDrag(const PointerEventData& data) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(const PointerEventData& data) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(const PointerEventData& data) = 0;
};

}  // namespace Engine
