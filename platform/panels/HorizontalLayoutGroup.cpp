/*
 * Places active children side by side by moving a running x from the padded left edge across each
 * child's width. Placement and width measurement share one child filter, so both count the same
 * children.
 */
#include "platform/panels/HorizontalLayoutGroup.h"

#include "platform/panels/RectTransform.h"
#include "platform/reflect/Registry.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace Engine {

namespace {
template <class F>
void EachChild(const Component& group, F&& f) {
    const Transform* t = group.GetTransform();
    if (!t) return;
    for (const Transform* child : t->Children()) {
        GameObject* o = child->GetGameObject();
        // Checks the child's own flag, not the hierarchy, so a row under an inactive parent can
        // still be measured.
        if (!o->ActiveSelf()) continue;
        if (RectTransform* r = o->GetComponent<RectTransform>()) f(*r);
    }
}
}  // namespace

void HorizontalLayoutGroup::SetLayoutHorizontal() {
    const RectTransform* own = GetComponent<RectTransform>();
    const Rect area = own ? own->GetRect() : Rect{};
    float x = area.XMin() + paddingLeft;
    const float centreY = area.y + area.height * 0.5f;
    bool first = true;
    EachChild(*this, [&](RectTransform& child) {
        // Spacing goes before each child but the first, leaving none at the end.
        if (!first) x += spacing;
        first = false;
        // With x = 10 and a 40 wide child whose XMin is -20, the pivot goes to 30 and x moves on
        // to 50.
        const Rect r = child.GetRect();
        // Local position of the pivot: the rectangle is relative to it.
        child.SetLocalPositionXY({x - r.XMin(), centreY - (r.y + r.height * 0.5f)});
        x += r.width;
    });
}

float HorizontalLayoutGroup::PreferredWidth() const {
    float width = paddingLeft;
    bool first = true;
    EachChild(*this, [&](RectTransform& child) {
        if (!first) width += spacing;
        first = false;
        width += child.GetRect().width;
    });
    return width;
}

}  // namespace Engine

VELMORA_COMPONENT(Engine::HorizontalLayoutGroup);
