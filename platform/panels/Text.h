// Text: a text label of a panel — its text, colour (Graphic) and font size in points. The text is
// shown as it stands ("\n" breaks the line); nothing is laid out in headless runs, but what a label
// shows is always its text while it is drawn (Graphic::IsDrawn).
#pragma once

#include <string>

#include "platform/panels/Graphic.h"

namespace Engine {

class Text final : public Graphic {
public:
    std::string text;
    int fontSize = 14;

    template <class V>
    void Visit(V& v) {
        Graphic::Visit(v);
        v("text", text);
        v("fontSize", fontSize);
    }
};

}  // namespace Engine
