/*
 * Keeps one static reference to the dominant hand's handler and mirrors that choice in the pointer
 * module. Raycast and ButtonState test the reference first, so SetDominance(true) must come before
 * either has an effect. The module may be absent at any call; dominance is recorded all the same,
 * and Raycast passes it on once a module exists.
 */
#include "ui/CurvedPanelHandler.h"

#include "platform/panels/PointerInputModule.h"
#include "platform/reflect/Registry.h"

namespace Velmora {

void CurvedPanelHandler::SetDominance(bool isDominant) {
    if (isDominant) {
        // The previous handler is not told. Its IsDominant simply turns false, so a later
        // SetDominance(false) on it does nothing and cannot take dominance from this hand.
        dominantHandler = this;
        if (Engine::PointerInputModule* module = Engine::PointerInputModule::Current())
            module->SetDominantPointer(PointerId(), hand == Hand::Left ? "left" : "right");
    } else if (IsDominant()) {
        dominantHandler = nullptr;
        if (Engine::PointerInputModule* module = Engine::PointerInputModule::Current())
            if (module->DominantPointer() == PointerId())
                module->SetDominantPointer(Engine::PointerInputModule::NO_POINTER, "");
    }
}

void CurvedPanelHandler::Raycast(const Engine::Ray& ray) {
    if (!IsDominant()) return;
    Engine::PointerInputModule* module = Engine::PointerInputModule::Current();
    if (!module) return;
    // A module that came later than the dominance still hears the dominant hand.
    if (module->DominantPointer() != PointerId())
        module->SetDominantPointer(PointerId(), hand == Hand::Left ? "left" : "right");
    module->SetPointerRay(PointerId(), ray);
}

void CurvedPanelHandler::ButtonState(bool state) {
    if (!IsDominant()) return;
    if (Engine::PointerInputModule* module = Engine::PointerInputModule::Current())
        module->SetPointerButton(PointerId(), state);
}

void CurvedPanelHandler::OnDestroy() {
    if (IsDominant()) dominantHandler = nullptr;
}

}  // namespace Velmora

VELMORA_COMPONENT(Velmora::CurvedPanelHandler);
