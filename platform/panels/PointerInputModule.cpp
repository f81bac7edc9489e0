/*
 * Turns one pointer's ray and button into hover, press, drag and click calls on panel elements.
 * The setters store what they are fed, and Process uses it up once per frame: it casts, updates
 * the hover chain, then handles press, drag and release. The steps share state: Press takes its
 * panel from the front of hits_, and Release asks hoverChain_ whether a click still counts, so the
 * cast and the hover update must come first. Elements and handlers are kept between frames as Ref
 * and read again at each use.
 */
#include "platform/panels/PointerInputModule.h"

#include <algorithm>

#include "platform/panels/Canvas.h"
#include "platform/panels/Graphic.h"
#include "platform/panels/RectTransform.h"
#include "platform/panels/ScrollRect.h"
#include "platform/reflect/Registry.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Journal.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"
#include "platform/scene/World.h"

namespace Engine {

namespace {

int Depth(const Transform* t) {
    int d = 0;
    for (; t; t = t->Parent()) ++d;
    return d;
}

// Whether a is drawn after b (over it): later in a walk of the hierarchy, parents before children.
bool DrawnAfter(const Transform* a, const Transform* b) {
    int da = Depth(a), db = Depth(b);
    const Transform *x = a, *y = b;
    // Lifts the deeper one until both are at the same level: with depths 4 and 2, x climbs two
    // parents and y stays. If they are then the same object, one was above the other.
    while (da > db) {
        x = x->Parent();
        --da;
    }
    while (db > da) {
        y = y->Parent();
        --db;
    }
    if (x == y) return a != b && Depth(a) > Depth(b);  // one holds the other: the child is on top
    // Climbs both together until they share a parent; their sibling order there decides for
    // everything below them. Two separate roots end here as well, both with a null parent.
    while (x->Parent() != y->Parent()) {
        x = x->Parent();
        y = y->Parent();
    }
    return x->GetSiblingIndex() > y->GetSiblingIndex();
}

bool Before(const PanelHit& a, const PanelHit& b) {
    if (a.surface.distance != b.surface.distance) return a.surface.distance < b.surface.distance;
    // Equal distances on different root canvases count as neither before the other, so the stable
    // sort leaves them in the order they were found.
    if (a.canvas != b.canvas) return false;
    return DrawnAfter(a.graphic->GetTransform(), b.graphic->GetTransform());
}

GameObject* ParentObject(const GameObject* o) {
    const Transform* parent = o->GetTransform()->Parent();
    return parent ? parent->GetGameObject() : nullptr;
}

// The first component implementing I on the object or above it, up to the canvas root `top`.
template <class I>
Component* FindUp(GameObject* from, const GameObject* top) {
    for (GameObject* o = from; o; o = ParentObject(o)) {
        // Gives the Component rather than I, so that Press can keep it in a Ref<Component>;
        // callers cast again when they use it.
        for (const auto& c : o->Components())
            if (c->IsActiveAndEnabled() && dynamic_cast<I*>(c.get())) return c.get();
        if (o == top) break;
    }
    return nullptr;
}

// Calls f for each active component of this one object that implements I, where FindUp stops at
// the first and climbs.
template <class I, class F>
void EachOn(GameObject* o, F&& f) {
    for (const auto& c : o->Components())
        if (c->IsActiveAndEnabled())
            if (I* handler = dynamic_cast<I*>(c.get())) f(*handler);
}

// Whether a point of the panel is cut away for a graphic: outside the panel itself, or outside the
// viewport of a scroll view the graphic sits in.
bool Clipped(const Graphic& g, const Canvas& root, const Vector2& p) {
    if (const RectTransform* panel = root.GetComponent<RectTransform>())
        if (!PanelSurface::PanelRect(root, *panel).Contains(p)) return true;
    // Starts at the parent, so a scroll view's viewport does not cut the graphic on the scroll
    // view's own object. Nested scroll views are tested in turn, and the point must be inside each
    // one's viewport.
    for (const GameObject* o = ParentObject(g.GetGameObject()); o && o != root.GetGameObject(); o = ParentObject(o))
        if (const ScrollRect* scroll = o->GetComponent<ScrollRect>())
            if (const RectTransform* view =
                    scroll->viewport ? scroll->viewport.Get() : o->GetComponent<RectTransform>())
                if (!PanelSurface::PanelRect(root, *view).Contains(p)) return true;
    return false;
}

bool Holds(const std::vector<Ref<GameObject>>& chain, const GameObject* o) {
    for (const auto& r : chain)
        if (r.Get() == o) return true;
    return false;
}

}  // namespace

void PointerInputModule::OnEnable() { current = this; }

void PointerInputModule::OnDisable() {
    // A module enabled later may have taken over; only the current one clears the pointer.
    if (current == this) current = nullptr;
}

void PointerInputModule::SetDominantPointer(int pointerId, std::string_view name) {
    if (pointerId == dominant_) return;
    // Runs before dominant_ and dominantName_ change, so the handlers and the journal still get
    // the pointer that made the press. The position is the last one known on the pressed panel.
    if (pressed_ || dragging_ || downHandler_ || dragHandler_) {
        PointerEventData data;
        data.pointerId = dominant_;
        data.position = data.pressPosition = lastPosition_;
        data.worldPosition = lastWorld_;
        data.hovered = hovered_.Get();
        Release(data, false);
    }
    // With the previous state forgotten, a button the new pointer already holds counts as a fresh
    // press in the next Process.
    wasButton_ = false;
    dominant_ = pointerId;
    dominantName_.assign(name);
}

void PointerInputModule::SetPointerRay(int pointerId, const Ray& ray) {
    if (pointerId != dominant_) return;
    ray_ = ray;
    rayFed_ = true;
}

void PointerInputModule::SetPointerButton(int pointerId, bool pressed) {
    if (pointerId != dominant_) return;
    button_ = pressed;
    buttonFed_ = true;
}

void PointerInputModule::RaycastPanels(const World* world, const Ray& ray, float maxDist, std::vector<PanelHit>& out) {
    out.clear();
    surfaces_.clear();
    for (Graphic* g : Graphic::Live()) {
        if (!g->raycastTarget || g->GetGameObject()->GetWorld() != world) continue;
        const Canvas* canvas = g->GetCanvas();
        if (!canvas) continue;
        // What a canvas gives is worked out once per cast: most graphics share a few canvases.
        const Surface* surface = nullptr;
        for (const Surface& s : surfaces_)
            if (s.canvas == canvas) surface = &s;
        if (!surface) {
            // hit starts false, so a canvas that is not drawn or not in world space is remembered
            // as a miss and not examined again in this cast.
            Surface s{canvas, canvas->RootCanvas(), false, {}};
            if (canvas->IsDrawn() && s.root->renderMode == RenderMode::WorldSpace)
                s.hit = PanelSurface::RaySurface(*s.root, ray, maxDist, s.surface);
            surfaces_.push_back(s);
            // Taken after push_back, which may move the list's storage; the pointer is used only
            // within this turn of the loop.
            surface = &surfaces_.back();
        }
        if (!surface->hit) continue;
        const RectTransform* rect = g->GetRectTransform();
        if (!rect) continue;
        const Canvas* root = surface->root;
        if (!PanelSurface::PanelRect(*root, *rect).Contains(surface->surface.panelPosition)) continue;
        if (Clipped(*g, *root, surface->surface.panelPosition)) continue;
        out.push_back({g, const_cast<Canvas*>(root), surface->surface});
    }
    // Insertion sort: stable, in place, and the lists are short.
    for (size_t i = 1; i < out.size(); ++i)
        for (size_t j = i; j > 0 && Before(out[j], out[j - 1]); --j) std::swap(out[j], out[j - 1]);
}

// The scene of the element pointed at; none (so the story's current scene) for an element that
// stays across scenes (kept alive, or in the module's own scene) or for no element.
std::string_view PointerInputModule::NoteScene(const GameObject* element) const {
    const Scene* scene = element ? element->GetScene() : nullptr;
    const World* world = GetGameObject()->GetWorld();
    if (!scene || scene == GetGameObject()->GetScene() || (world && scene == world->ExistingKeepAliveScene()))
        return {};
    return scene->GetName();
}

void PointerInputModule::Note(std::string_view what, const GameObject* element) {
    Journal::Note(NoteScene(element), "Pointer", what,
                  {{"element", element ? std::string_view(element->GetName()) : std::string_view()},
                   {"hand", std::string_view(dominantName_)}});
}

void PointerInputModule::Process() {
    const bool hasRay = rayFed_ && dominant_ != NO_POINTER;
    // button_ keeps its last value across frames, so it counts only together with buttonFed_; a
    // feeder that falls silent thereby releases the press.
    const bool button = buttonFed_ && button_ && dominant_ != NO_POINTER;
    rayFed_ = buttonFed_ = false;

    if (hasRay) RaycastPanels(GetGameObject()->GetWorld(), ray_, maxDistance, hits_);
    else hits_.clear();
    GameObject* target = hits_.empty() ? nullptr : hits_.front().graphic->GetGameObject();

    PointerEventData data;
    data.pointerId = dominant_;
    data.hovered = target;
    if (target) {
        data.position = hits_.front().surface.panelPosition;
        data.worldPosition = hits_.front().surface.point;
        data.distance = hits_.front().surface.distance;
    }
    UpdateHover(target, data);

    // Only the change from up to down presses. A button that went down over nothing and then
    // slides onto an element does not press it.
    if (button && !wasButton_) Press(target, data);

    if (button && (downHandler_ || dragHandler_ || pressed_)) {
        // Where the ray meets the pressed panel, inside its bounds or not.
        PanelSurfaceHit surface;
        // Without a ray, or when it misses the pressed panel, the last position stands, so the
        // drag pauses rather than jumps.
        Vector2 position = lastPosition_;
        if (const Canvas* canvas = pressCanvas_.Get())
            if (hasRay && PanelSurface::RaySurface(*canvas, ray_, maxDistance, surface)) {
                position = surface.panelPosition;
                lastWorld_ = surface.point;
            }
        // Replaces the hovered panel's coordinates, which may belong to another canvas, with those
        // of the pressed panel.
        data.position = position;
        data.pressPosition = pressPosition_;
        data.worldPosition = lastWorld_;
        data.pressed = pressed_.Get();
        if (!dragging_ && dragHandler_ && (position - pressPosition_).Magnitude() >= dragThreshold) {
            auto* begin = dynamic_cast<IBeginDragHandler*>(dragHandler_.Get());
            data.delta = position - pressPosition_;
            // A handler found only through IDragHandler has no OnBeginDrag to refuse with, so its
            // drag starts at once.
            dragging_ = !begin || begin->OnBeginDrag(data);
            if (!dragging_) dragHandler_ = nullptr;  // refused: no drag for this press
            else lastPosition_ = pressPosition_;
        }
        if (dragging_ && position != lastPosition_) {
            data.delta = position - lastPosition_;
            if (auto* drag = dynamic_cast<IDragHandler*>(dragHandler_.Get())) drag->OnDrag(data);
        }
        lastPosition_ = position;
    }

    if (!button && wasButton_) {
        // The release is reported where the pointer was in the last held frame; this frame's ray
        // has only updated the hover.
        data.position = lastPosition_;
        data.pressPosition = pressPosition_;
        data.pressed = pressed_.Get();
        Release(data, true);
    }
    wasButton_ = button;
}

void PointerInputModule::UpdateHover(GameObject* target, const PointerEventData& data) {
    // The chain is built innermost first, so walking it forwards gives the exit order and
    // backwards the enter order. Going from Icon, Button, Panel to Label, Button, Panel, only Icon
    // hears an exit and only Label an enter.
    nextChain_.clear();
    if (target) {
        const Canvas* root = hits_.front().canvas;
        const GameObject* top = root ? root->GetGameObject() : nullptr;
        for (GameObject* o = target; o; o = ParentObject(o)) {
            nextChain_.push_back(o);
            if (o == top) break;
        }
    }
    for (const auto& r : hoverChain_)
        if (GameObject* o = r.Get(); o && !Holds(nextChain_, o))
            EachOn<IPointerExitHandler>(o, [&](IPointerExitHandler& h) { h.OnPointerExit(data); });
    for (size_t i = nextChain_.size(); i-- > 0;)
        if (GameObject* o = nextChain_[i].Get(); o && !Holds(hoverChain_, o))
            EachOn<IPointerEnterHandler>(o, [&](IPointerEnterHandler& h) { h.OnPointerEnter(data); });
    // Swapped only after the calls, since both loops compare against the old chain. The swap also
    // keeps the storage of both lists for the next frame.
    std::swap(hoverChain_, nextChain_);
    if (target != hovered_.Get()) {
        hovered_ = target;
        if (target) Note("Hover", target);
    }
}

void PointerInputModule::Press(GameObject* target, const PointerEventData& data) {
    pressed_ = target;
    dragging_ = false;
    downHandler_ = clickHandler_ = dragHandler_ = nullptr;
    if (!target) return;
    // A non-null target was taken from the front of hits_, so the list is not empty here.
    const GameObject* top = hits_.front().canvas->GetGameObject();
    pressCanvas_ = hits_.front().canvas;
    pressPosition_ = lastPosition_ = data.position;
    lastWorld_ = data.worldPosition;
    downHandler_ = FindUp<IPointerDownHandler>(target, top);
    clickHandler_ = FindUp<IPointerClickHandler>(target, top);
    // The whole chain is searched for IBeginDragHandler first, so a parent that has it wins over a
    // nearer element with IDragHandler alone.
    dragHandler_ = FindUp<IBeginDragHandler>(target, top);
    if (!dragHandler_) dragHandler_ = FindUp<IDragHandler>(target, top);
    Note("Press", target);
    PointerEventData down = data;
    down.pressed = target;
    down.pressPosition = data.position;
    if (auto* h = dynamic_cast<IPointerDownHandler*>(downHandler_.Get())) h->OnPointerDown(down);
}

void PointerInputModule::Release(const PointerEventData& data, bool mayClick) {
    GameObject* pressed = pressed_.Get();
    if (auto* h = dynamic_cast<IPointerUpHandler*>(downHandler_.Get())) h->OnPointerUp(data);
    // A drag that began rules out the click, while a refused one leaves dragging_ false and can
    // still end in a click.
    if (dragging_) {
        if (auto* h = dynamic_cast<IEndDragHandler*>(dragHandler_.Get())) h->OnEndDrag(data);
        // Pressed at (100, 50) and last at (112, 45), the journal gets deltaX 12 and deltaY −5.
        const Vector2 total = lastPosition_ - pressPosition_;
        Journal::Note(NoteScene(pressed), "Pointer", "Drag",
                      {{"element", pressed ? std::string_view(pressed->GetName()) : std::string_view()},
                       {"hand", std::string_view(dominantName_)},
                       {"deltaX", total.x},
                       {"deltaY", total.y}});
    } else if (Component* click = clickHandler_.Get(); click && mayClick) {
        // In a button release the chain is already this frame's, so the click needs the pointer
        // over the handler's object or something below it.
        if (Holds(hoverChain_, click->GetGameObject()))
            if (auto* h = dynamic_cast<IPointerClickHandler*>(click)) h->OnPointerClick(data);
    }
    // A press over nothing set neither, so it leaves no entry. pressCanvas_ still lets the release
    // be noted when the pressed element is gone.
    if (pressed_ || pressCanvas_) Note("Release", pressed);
    // Cleared last, so during the calls above Pressed() and IsDragging() still describe this
    // press.
    pressed_ = nullptr;
    pressCanvas_ = nullptr;
    downHandler_ = clickHandler_ = dragHandler_ = nullptr;
    dragging_ = false;
}

}  // namespace Engine

VELMORA_COMPONENT(Engine::PointerInputModule);
