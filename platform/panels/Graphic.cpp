#include "platform/panels/Graphic.h"

#include <algorithm>

#include "platform/panels/Canvas.h"
#include "platform/panels/RectTransform.h"
#include "platform/reflect/Registry.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace Engine {

namespace {
std::vector<Graphic*>& LiveList() {
    static std::vector<Graphic*> live;
    return live;
}
}  // namespace

const std::vector<Graphic*>& Graphic::Live() { return LiveList(); }

void Graphic::OnEnable() { LiveList().push_back(this); }

void Graphic::OnDisable() {
    auto& live = LiveList();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

Canvas* Graphic::GetCanvas() const {
    // Pointers ask every frame for every graphic: walking up and testing each component is the
    // cost, so the answer is kept while no canvas has been created, destroyed, enabled or disabled
    // and the one found still stands above (or on) this object.
    if (canvasVersion_ == Canvas::StructureVersion())
        if (Canvas* cached = canvas_.Get()) {
            const Transform* at = cached->GetTransform();
            for (const Transform* t = GetTransform(); t; t = t->Parent())
                if (t == at) return cached;
        }
    Canvas* found = GetComponentInParent<Canvas>(true);
    canvas_ = found;
    canvasVersion_ = Canvas::StructureVersion();
    return found;
}

RectTransform* Graphic::GetRectTransform() const { return GetComponent<RectTransform>(); }

bool Graphic::IsDrawn() const {
    if (!IsActiveAndEnabled()) return false;
    const Canvas* canvas = GetCanvas();
    return canvas && canvas->IsDrawn();
}

}  // namespace Engine

VELMORA_COMPONENT(Engine::Graphic);
