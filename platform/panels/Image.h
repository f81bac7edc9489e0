// Image: a picture of a panel — a sprite (a texture; none draws a plain rectangle) tinted by its
// colour (Graphic), filling its RectTransform's rectangle while it is drawn (Graphic::IsDrawn).
#pragma once

#include "platform/panels/Graphic.h"
#include "platform/render/Texture.h"
#include "platform/scene/Ref.h"

namespace Engine {

class Image final : public Graphic {
public:
    Ref<Texture> sprite;

    template <class V>
    void Visit(V& v) {
        Graphic::Visit(v);
        v("sprite", sprite);
    }
};

}  // namespace Engine
