// PointerInputModule: drives the elements of world-space panels from one pointer ray and one button.
// Whoever owns the pointers (the hands) feeds it each frame: the dominant pointer alone is heard —
// SetDominantPointer chooses it, and the ray and button of any other pointer are ignored. Input is
// taken fresh every frame: a frame without a fed ray finds nothing under the pointer, and a frame
// without a fed button reads it as up.
// Each frame (its late update, after the panels' layouts, before the scroll views move):
//  1. RaycastPanels: the drawn raycast-target graphics of drawn world-space panels of this world
//     whose rectangle holds the point where the ray meets their panel (flat or curved, from its
//     front) — a point outside the panel's own rectangle, or outside the viewport of a scroll view
//     the element sits in, is cut away — nearest first; on one panel the element drawn on top first (later in hierarchy
//     order). The first is the element under the pointer.
//  2. Hover: the element under the pointer and its parents up to the panel's root are hovered;
//     those that stop being hovered hear OnPointerExit (innermost first), those that start hear
//     OnPointerEnter (outermost first).
//  3. Press (button goes down over an element): the nearest down handler, from the element up,
//     hears OnPointerDown; the nearest click handler and the nearest drag handler are remembered.
//  4. Drag, while the button is held: the position is where the ray meets the pressed panel's
//     surface (outside its bounds too); once it has moved dragThreshold panel units from the press,
//     the drag handler hears OnBeginDrag; if it refuses, there is no drag for this press; otherwise
//     it hears OnDrag with every change of position.
//  5. Release (button goes up, or the dominant pointer changes): OnPointerUp to the down handler;
//     OnEndDrag when dragging; otherwise, on a button release, OnPointerClick when the click
//     handler is still under the pointer.
// Journal ("Pointer"): "Hover" (element, hand) when the element under the pointer changes to one,
// "Press" and "Release" (element, hand), "Drag" (element, hand, deltaX, deltaY: the whole drag in
// panel units) when a drag ends. Nothing allocates per frame once the lists have grown.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Ray.h"
#include "platform/panels/PanelSurface.h"
#include "platform/panels/PointerEvents.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace Engine {

class Canvas;
class Graphic;
class World;

struct PanelHit {
    Graphic* graphic = nullptr;
    Canvas* canvas = nullptr;  // the root canvas whose panel was met
    PanelSurfaceHit surface;
};

class PointerInputModule final : public Component {
public:
    static constexpr int EXECUTION_ORDER = 200;
    static constexpr int NO_POINTER = -1;

    float maxDistance = 100.0f;
    float dragThreshold = 10.0f;

    // The module of the last one enabled (null when none is).
    static PointerInputModule* Current() { return current.Get(); }

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override { Process(); }

    // Chooses the pointer that is heard; a press of the previous one is released first.
    void SetDominantPointer(int pointerId, std::string_view name);
    int DominantPointer() const { return dominant_; }
    const std::string& DominantPointerName() const { return dominantName_; }
    void SetPointerRay(int pointerId, const Ray& ray);
    void SetPointerButton(int pointerId, bool pressed);

    // One frame of pointer work (the late update).
    void Process();

    GameObject* Hovered() const { return hovered_.Get(); }
    GameObject* Pressed() const { return pressed_.Get(); }
    bool IsDragging() const { return dragging_; }
    // This frame's hits, nearest first.
    const std::vector<PanelHit>& Hits() const { return hits_; }

    // The hits of a ray on the panels of a world, in the order above (out is cleared first).
    void RaycastPanels(const World* world, const Ray& ray, float maxDistance, std::vector<PanelHit>& out);

    template <class V>
    void Visit(V& v) {
        v("maxDistance", maxDistance);
        v("dragThreshold", dragThreshold);
    }

private:
    static inline Ref<PointerInputModule> current;

    void UpdateHover(GameObject* target, const PointerEventData& data);
    void Press(GameObject* target, const PointerEventData& data);
    // mayClick false: the press is called off (the pointer changed), so there is no click.
    void Release(const PointerEventData& data, bool mayClick);
    std::string_view NoteScene(const GameObject* element) const;
    void Note(std::string_view what, const GameObject* element);

    int dominant_ = NO_POINTER;
    std::string dominantName_;
    Ray ray_;
    bool rayFed_ = false, buttonFed_ = false, button_ = false, wasButton_ = false;

    std::vector<PanelHit> hits_;
    struct Surface {
        const Canvas* canvas;
        const Canvas* root;
        bool hit;
        PanelSurfaceHit surface;
    };
    std::vector<Surface> surfaces_;
    std::vector<Ref<GameObject>> hoverChain_, nextChain_;
    Ref<GameObject> hovered_;

    Ref<GameObject> pressed_;
    Ref<Canvas> pressCanvas_;
    Ref<Component> downHandler_, clickHandler_, dragHandler_;
    bool dragging_ = false;
    Vector2 pressPosition_, lastPosition_;
    Vector3 lastWorld_;
};

}  // namespace Engine
