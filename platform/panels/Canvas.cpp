/*
 * Finds how canvases nest, decides from that which are drawn and how, and sorts the drawn roots.
 * Most answers come from walking up through ParentCanvas on each call, with nothing cached, so
 * reparenting takes effect at once.
 */
#include "platform/panels/Canvas.h"

#include <algorithm>

#include "platform/reflect/Registry.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/scene/World.h"

namespace Engine {

Canvas* Canvas::ParentCanvas() const {
    const Transform* t = GetTransform();
    const Transform* parent = t ? t->Parent() : nullptr;
    // The search starts at the parent object, since starting here would find this canvas itself.
    return parent ? parent->GetGameObject()->GetComponentInParent<Canvas>(true) : nullptr;
}

Canvas* Canvas::RootCanvas() const {
    Canvas* c = const_cast<Canvas*>(this);
    while (Canvas* p = c->ParentCanvas()) c = p;
    return c;
}

bool Canvas::IsDrawn() const {
    if (!IsActiveAndEnabled()) return false;
    const Canvas* parent = ParentCanvas();
    // Recursion makes one undrawn ancestor canvas hide all those nested in it.
    return !parent || parent->IsDrawn();
}

bool Canvas::DrawsWithCamera() const {
    const Canvas* root = this;
    while (const Canvas* p = root->ParentCanvas()) root = p;
    // Only the root's mode counts; a nested canvas's own renderMode is ignored.
    if (root->renderMode == RenderMode::WorldSpace) return true;
    return root->renderMode == RenderMode::ScreenSpaceCamera && root->worldCamera;
}

void Canvas::PlaceOnCamera() {
    if (renderMode != RenderMode::ScreenSpaceCamera || !IsRootCanvas()) return;
    const Camera* camera = worldCamera.Get();
    Transform* t = GetTransform();
    if (!camera || !t || !camera->GetTransform()) return;
    const Transform* view = camera->GetTransform();
    t->SetPositionAndRotation(view->Position() + view->Forward() * planeDistance, view->Rotation());
}

void Canvas::LateUpdate() { PlaceOnCamera(); }

std::vector<Canvas*> Canvas::InDrawOrder() {
    std::vector<Canvas*> out;
    if (const World* world = World::CurrentOrNull())
        for (Canvas* c : world->FindObjectsOfType<Canvas>())
            if (c->IsRootCanvas() && c->IsDrawn()) out.push_back(c);
    // Stability keeps equal sortingOrder values in the order the world search returned them.
    std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        const bool overlayA = !a->DrawsWithCamera(), overlayB = !b->DrawsWithCamera();
        // When the kinds differ, a goes first exactly when b is the overlay.
        if (overlayA != overlayB) return overlayB;
        return a->sortingOrder < b->sortingOrder;
    });
    return out;
}

}  // namespace Engine

VELMORA_COMPONENT(Engine::Canvas);
VELMORA_ENUM(Engine::RenderMode, (ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace));
