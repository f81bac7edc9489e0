// TrackedPoseDriver: writes the tracking-space pose of one body node into its transform's local
// pose every frame, so a rig whose tracking space is this transform's parent follows the viewer
// (the head-tracked camera, the hand anchors). It runs before ordinary components so they read
// this frame's pose. While the node's device is invalid or not tracked the last pose stays.
#pragma once

#include "platform/headset/TrackedNode.h"
#include "platform/scene/Component.h"

namespace Engine {

class TrackedPoseDriver final : public Component {
public:
    static constexpr int EXECUTION_ORDER = -950;

    TrackedNode node = TrackedNode::Head;
    bool trackPosition = true;
    bool trackRotation = true;

    void Update() override;

    template <class V>
    void Visit(V& v) {
        v("node", node);
        v("trackPosition", trackPosition);
        v("trackRotation", trackRotation);
    }
};

}  // namespace Engine
