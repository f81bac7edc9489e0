// Graphic: the base of the drawn elements of a panel (Text, Image): a colour and the canvas it
// belongs to. A graphic is drawn while it is enabled and active in the hierarchy and its canvas
// (the nearest Canvas on its object or above it) is drawn; a graphic outside every canvas is not
// drawn. The colour's alpha is its opacity.
// A drawn graphic with raycastTarget set is what a panel pointer can land on (PointerInputModule).
// Live() lists the graphics that are enabled and active, in the order they became so.
#pragma once

#include <vector>

#include "platform/math/Color.h"
#include "platform/scene/Component.h"

namespace Engine {

class Canvas;
class RectTransform;

class Graphic : public Component {
public:
    Color color = Color::White();
    bool raycastTarget = true;

    ~Graphic() override = default;

    void OnEnable() override;
    void OnDisable() override;

    bool IsDrawn() const;
    Canvas* GetCanvas() const;
    RectTransform* GetRectTransform() const;

    static const std::vector<Graphic*>& Live();

    template <class V>
    void Visit(V& v) {
        v("color", color);
        v("raycastTarget", raycastTarget);
    }

protected:
    Graphic() = default;
};

}  // namespace Engine
