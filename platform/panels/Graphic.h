// Graphic: the base of the drawn elements of a panel (Text, Image): a colour and the canvas it
// belongs to. A graphic is drawn while it is enabled and active in the hierarchy and its canvas
// (the nearest Canvas on its object or above it) is drawn; a graphic outside every canvas is not
// drawn. The colour's alpha is its opacity.
#pragma once

#include "platform/math/Color.h"
#include "platform/scene/Component.h"

namespace Engine {

class Canvas;
class RectTransform;

class Graphic : public Component {
public:
    Color color = Color::White();

    ~Graphic() override = default;

    bool IsDrawn() const;
    Canvas* GetCanvas() const;
    RectTransform* GetRectTransform() const;

    template <class V>
    void Visit(V& v) {
        v("color", color);
    }

protected:
    Graphic() = default;
};

}  // namespace Engine
