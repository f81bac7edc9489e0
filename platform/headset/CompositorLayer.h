// CompositorLayer: an overlay layer that the headset's compositor draws over (or around) the
// application's own image, so it stays smooth while the application stalls. It is shown exactly
// while the component is enabled and its object active; its world pose is its transform's. The
// current runtime lists the layers that are shown (HeadsetRuntime::OverlayLayers).
#pragma once

#include <cstdint>

#include "platform/headset/Pose.h"
#include "platform/scene/Component.h"

namespace Engine {

class HeadsetRuntime;

enum class OverlayShape : int32_t {
    Quad = 0,     // a flat panel at the layer's pose
    Cubemap = 1,  // a cube around the head
};

class CompositorLayer final : public Component {
public:
    OverlayShape shape = OverlayShape::Quad;

    ~CompositorLayer() override;
    void OnEnable() override;
    void OnDisable() override;

    bool IsShown() const { return runtime_ != nullptr; }
    Pose WorldPose() const;

    template <class V>
    void Visit(V& v) {
        v("shape", shape);
    }

private:
    friend class HeadsetRuntime;
    HeadsetRuntime* runtime_ = nullptr;  // the runtime that lists this layer while it is shown
};

}  // namespace Engine
