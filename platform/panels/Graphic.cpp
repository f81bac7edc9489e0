/*
 * Keeps the list of enabled graphics, adding on enable and removing on disable, and resolves each
 * graphic's canvas on demand to decide whether it is drawn.
 */
#include "platform/panels/Graphic.h"

#include <algorithm>

#include "platform/panels/Canvas.h"
#include "platform/panels/RectTransform.h"
#include "platform/reflect/Registry.h"
#include "platform/scene/GameObject.h"

namespace Engine {

namespace {
std::vector<Graphic*>& LiveList() {
    static std::vector<Graphic*> live;
    return live;
}
}  // namespace

// Returns the list itself, not a copy: enabling or disabling a graphic while iterating over it
// invalidates the iterators.
const std::vector<Graphic*>& Graphic::Live() { return LiveList(); }

void Graphic::OnEnable() { LiveList().push_back(this); }

void Graphic::OnDisable() {
    auto& live = LiveList();
    // Removal keeps the order of the remaining graphics.
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

Canvas* Graphic::GetCanvas() const { return GetComponentInParent<Canvas>(true); }

RectTransform* Graphic::GetRectTransform() const { return GetComponent<RectTransform>(); }

bool Graphic::IsDrawn() const {
    if (!IsActiveAndEnabled()) return false;
    const Canvas* canvas = GetCanvas();
    return canvas && canvas->IsDrawn();
}

}  // namespace Engine

VELMORA_COMPONENT(Engine::Graphic);
