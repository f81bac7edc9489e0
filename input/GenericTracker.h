// GenericTracker: one tracked body node (head, left hand or right hand) as the generic tracked-device
// query reports it, refreshed by MyXRInput once per frame. Without a valid device at the node it
// reads an empty name, not tracked, zero position and identity rotation. Position and Rotation are
// the world pose, converted from tracking space through the camera rig (MyXRInput).
#pragma once

#include <string>

#include "platform/headset/TrackedNode.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace Velmora::XRInput {

class GenericTracker {
public:
    explicit GenericTracker(Engine::TrackedNode trackedNode) : node(trackedNode) {}
    virtual ~GenericTracker() = default;

    Engine::TrackedNode node;

    // Reads name, tracked flag and tracking-space pose at the node, and derives the world pose.
    void Update();

    const std::string& Name() const { return name_; }
    bool isTracked() const { return isTracked_; }
    Engine::Vector3 LocalPosition() const { return localPosition_; }
    Engine::Quaternion LocalRotation() const { return localRotation_; }
    Engine::Vector3 Position() const { return position_; }
    Engine::Quaternion Rotation() const { return rotation_; }

    // A rising edge: true (and the latch set) when value is true and the latch is not.
    static bool IsDown(bool value, bool& latch);
    // A falling edge: true (and the latch cleared) when value is false and the latch is set.
    static bool IsUp(bool value, bool& latch);

private:
    std::string name_;
    bool isTracked_ = false;
    Engine::Vector3 localPosition_;
    Engine::Quaternion localRotation_ = Engine::Quaternion::Identity();
    Engine::Vector3 position_;
    Engine::Quaternion rotation_ = Engine::Quaternion::Identity();
};

}  // namespace Velmora::XRInput
