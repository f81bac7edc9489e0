// IDraggable: something the hand pointer can drag. DragStart (the point where the ray met it)
// may refuse; Drag is called with the hand's ray every frame the trigger stays held and returns
// whether the drag goes on (false drops it without Release); Release ends it when the trigger is
// let go.
#pragma once

#include "platform/math/Ray.h"
#include "platform/math/Vector3.h"

namespace Velmora {

class IDraggable {
public:
    virtual ~IDraggable() = default;
    virtual bool DragStart(const Engine::Vector3& position) = 0;
    virtual bool Drag(const Engine::Ray& ray) = 0;
    virtual void Release() = 0;
};

}  // namespace Velmora
