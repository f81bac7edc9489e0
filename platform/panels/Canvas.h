// Canvas: the root of an interface panel. Every Graphic below it (on its object or under it) belongs
// to it and is drawn only while it is drawn.
//  - A canvas is drawn while it is enabled and active in the hierarchy and, when it sits inside
//    another canvas, while that one is drawn; disabling the Canvas component hides the whole panel
//    while each element keeps its own enabled state.
//  - Render modes: ScreenSpaceOverlay draws over everything the cameras draw; ScreenSpaceCamera draws
//    the panel in front of worldCamera: every frame after all other late updates (so after the rig
//    has moved the camera) a root canvas in that mode takes the camera's rotation and stands
//    planeDistance along its forward axis. Without a worldCamera it draws as an overlay.
//    WorldSpace panels stand where their transforms put them.
//  - Sorting: InDrawOrder lists the drawn root canvases of the current world, those drawn with the
//    scene (world space, camera space with a camera) first, then the overlays; within each group by
//    ascending sortingOrder, ties in hierarchy order. Later ones draw over earlier ones.
// A panel that must follow the head either is a camera-space canvas with the main camera as its
// worldCamera, or is parented to the camera by the system's own components; the engine has no
// separate follower component.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/render/Camera.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace Engine {

enum class RenderMode : int32_t { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

class Canvas final : public Component {
public:
    // Camera placement runs after the other late updates.
    static constexpr int EXECUTION_ORDER = 1000;

    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    Ref<Camera> worldCamera;
    // Distance in front of worldCamera in ScreenSpaceCamera mode, in world units.
    float planeDistance = 100.0f;
    int sortingOrder = 0;

    void LateUpdate() override;

    bool IsDrawn() const;
    // The canvas this one sits inside (on an object above it), or null for a root canvas.
    Canvas* ParentCanvas() const;
    bool IsRootCanvas() const { return ParentCanvas() == nullptr; }
    Canvas* RootCanvas() const;
    // Drawn with the scene's cameras (not as an overlay).
    bool DrawsWithCamera() const;

    // In ScreenSpaceCamera mode with a camera: stands the canvas in front of the camera now.
    void PlaceOnCamera();

    static std::vector<Canvas*> InDrawOrder();

    template <class V>
    void Visit(V& v) {
        v("renderMode", renderMode);
        v("worldCamera", worldCamera);
        v("planeDistance", planeDistance);
        v("sortingOrder", sortingOrder);
    }
};

}  // namespace Engine
