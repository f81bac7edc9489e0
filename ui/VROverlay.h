// VROverlay: the loading overlay that hides streaming — a cube around the head and a logo panel in
// front of the eyes, both compositor overlay layers, so they stay smooth while the application
// stalls. Instance() is the last one created (cleared when it goes); it is also the scene start-up's
// ILoadingOverlay.
//  - Both layers are off from creation until Show.
//  - Show(activateLogo) switches the cube on; with activateLogo it also stands the logo
//    loadingTextDistance ahead of the main camera along its gaze but at the camera's own height,
//    facing the viewer, and switches it on. Show(false) leaves a logo shown earlier where it is.
//    Without a main camera the layers are still switched on (hiding the stall matters more than
//    where the logo stands) and the logo keeps its last pose.
//  - Hide() switches both off.
// A layer is on while its component is enabled (and its object active).
#pragma once

#include "content/modules/ILoadingOverlay.h"
#include "platform/headset/CompositorLayer.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace Velmora {

class VROverlay final : public Engine::Component, public ILoadingOverlay {
public:
    Engine::Ref<Engine::CompositorLayer> loadingTextOverlay;
    Engine::Ref<Engine::CompositorLayer> loadingCubeOverlay;
    // Metres in front of the head.
    float loadingTextDistance = 2.0f;

    static VROverlay* Instance() { return instance; }

    void Show(bool activateLogo);
    void Hide() override;

    void Awake() override;
    void OnDestroy() override;

    template <class V>
    void Visit(V& v) {
        v("loadingTextOverlay", loadingTextOverlay);
        v("loadingCubeOverlay", loadingCubeOverlay);
        v("loadingTextDistance", loadingTextDistance);
    }

private:
    void PlaceLogo(Engine::CompositorLayer& logo) const;

    static inline VROverlay* instance = nullptr;
};

}  // namespace Velmora
