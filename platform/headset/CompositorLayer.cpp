/*
 * Keeps a layer listed with a headset runtime from enabling to disabling, and remembers which one,
 * so that removal goes to that runtime even if the current one has changed since.
 */
#include "platform/headset/CompositorLayer.h"

#include "platform/headset/HeadsetRuntime.h"
#include "platform/scene/Transform.h"

namespace Engine {

CompositorLayer::~CompositorLayer() {
    // Covers a layer destroyed while still listed; OnDisable leaves the pointer null.
    if (runtime_) runtime_->RemoveOverlay(this);
}

void CompositorLayer::OnEnable() {
    runtime_ = &HeadsetRuntime::Current();
    runtime_->AddOverlay(this);
}

void CompositorLayer::OnDisable() {
    if (runtime_) runtime_->RemoveOverlay(this);
    runtime_ = nullptr;
}

Pose CompositorLayer::WorldPose() const {
    const Transform* t = GetTransform();
    return t ? Pose{t->Position(), t->Rotation()} : Pose{};
}

}  // namespace Engine

#include "platform/reflect/Registry.h"

VELMORA_COMPONENT(Engine::CompositorLayer);
VELMORA_ENUM(Engine::OverlayShape, (Quad, Cubemap));
