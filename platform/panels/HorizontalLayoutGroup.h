// HorizontalLayoutGroup: lines up the children of its object in a row, left to right in sibling
// order: every active child with a RectTransform gets its left edge paddingLeft in from the row's
// left edge or spacing after the previous child's right edge, and its vertical centre on the row's
// vertical centre. Children keep their own sizes (so one that grows pushes the rest along). The
// row is laid out every frame (late update, before pointers and scroll views) and on
// SetLayoutHorizontal.
#pragma once

#include "platform/scene/Component.h"

namespace Engine {

class HorizontalLayoutGroup final : public Component {
public:
    static constexpr int EXECUTION_ORDER = 100;

    float spacing = 0.0f;
    float paddingLeft = 0.0f;

    void LateUpdate() override { SetLayoutHorizontal(); }
    void SetLayoutHorizontal();
    // paddingLeft + the children's widths + spacing between them.
    float PreferredWidth() const;

    template <class V>
    void Visit(V& v) {
        v("spacing", spacing);
        v("paddingLeft", paddingLeft);
    }
};

}  // namespace Engine
