#include "platform/panels/Graphic.h"

#include "platform/panels/Canvas.h"
#include "platform/panels/RectTransform.h"
#include "platform/reflect/Registry.h"
#include "platform/scene/GameObject.h"

namespace Engine {

Canvas* Graphic::GetCanvas() const { return GetComponentInParent<Canvas>(true); }

RectTransform* Graphic::GetRectTransform() const { return GetComponent<RectTransform>(); }

bool Graphic::IsDrawn() const {
    if (!IsActiveAndEnabled()) return false;
    const Canvas* canvas = GetCanvas();
    return canvas && canvas->IsDrawn();
}

}  // namespace Engine

VELMORA_COMPONENT(Engine::Graphic);
