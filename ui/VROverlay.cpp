/*
 * Switches two compositor layers on and off around loading and poses the logo layer when it is
 * shown. Awake registers the overlay both as its own instance and as the loading overlay, and
 * OnDestroy withdraws both. Layers that are not assigned are passed over, so either can be
 * missing.
 */
#include "ui/VROverlay.h"

#include "platform/base/Log.h"
#include "platform/math/Vector3.h"
#include "platform/reflect/Registry.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace Velmora {

namespace {
void SwitchLayer(Engine::CompositorLayer* layer, bool on) {
    if (layer) layer->SetEnabled(on);
}
}  // namespace

void VROverlay::Awake() {
    instance = this;
    ILoadingOverlay::SetInstance(this);
    SwitchLayer(loadingTextOverlay.Get(), false);
    SwitchLayer(loadingCubeOverlay.Get(), false);
}

void VROverlay::OnDestroy() {
    // A newer overlay may have taken over; destroying the older one must leave that pointer alone.
    if (instance == this) instance = nullptr;
    ILoadingOverlay::ClearInstance(this);
}

void VROverlay::Show(bool activateLogo) {
    SwitchLayer(loadingCubeOverlay.Get(), true);
    if (!activateLogo) return;
    Engine::CompositorLayer* logo = loadingTextOverlay.Get();
    if (!logo) return;
    // Placed before it is switched on, so the logo does not first appear at its old pose.
    PlaceLogo(*logo);
    SwitchLayer(logo, true);
}

void VROverlay::PlaceLogo(Engine::CompositorLayer& logo) const {
    const Engine::Camera* camera = Engine::Camera::Main();
    if (!camera) {
        Engine::Log::Warning(GetGameObject(), "There is no main camera to stand the loading logo in front of");
        return;
    }
    const Engine::Transform* head = camera->GetTransform();
    const Engine::Vector3 headPosition = head->Position();
    // Along the gaze, but level with the eyes: a head tilted down brings the logo closer, not lower.
    Engine::Vector3 position = headPosition + head->Forward() * loadingTextDistance;
    // With a distance of 2 and a gaze 60 degrees down, the logo stands 1 ahead at eye height.
    position.y = headPosition.y;
    Engine::Transform* panel = logo.GetTransform();
    panel->SetPosition(position);
    panel->LookAt(headPosition);
    // LookAt points the panel's forward at the head; its front is the other side.
    panel->Rotate(Engine::Vector3(0.0f, 1.0f, 0.0f), 180.0f, Engine::Space::World);
}

void VROverlay::Hide() {
    SwitchLayer(loadingTextOverlay.Get(), false);
    SwitchLayer(loadingCubeOverlay.Get(), false);
}

}  // namespace Velmora

VELMORA_COMPONENT(Velmora::VROverlay);
VELMORA_METHOD(Velmora::VROverlay, Show);
VELMORA_METHOD(Velmora::VROverlay, Hide);
