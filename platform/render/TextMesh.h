// TextMesh: a text label that stands in the 3D scene where its transform puts it (not on a panel):
// its text, colour and character size in world units. The text is shown as it stands ("\n" breaks
// the line); nothing is laid out in headless runs, but what the label shows is always its text
// while it is drawn (enabled and active in the hierarchy).
#pragma once

#include <string>

#include "platform/math/Color.h"
#include "platform/scene/Component.h"

namespace Engine {

class TextMesh final : public Component {
public:
    std::string text;
    Color color = Color::White();
    float characterSize = 0.05f;

    bool IsDrawn() const { return IsActiveAndEnabled(); }

    template <class V>
    void Visit(V& v) {
        v("text", text);
        v("color", color);
        v("characterSize", characterSize);
    }
};

}  // namespace Engine
