// CircleTracker: notices when the object it sits on has drawn a circle. Every frame it keeps its
// world position with the game time (dropping samples older than maxTimeToStorePosition seconds,
// always keeping two), and looks for an earlier sample S that the path has come back to (within
// circleDrawingTreshHold) after more than circleMinLength of travel, whose four quarter points
// along the path turn the way a loop does. A circle clears the history, so the next one starts
// afresh; nothing else reads the tracker.
//
// Per frame the check is linear in the samples kept and allocates nothing once the history's
// storage has grown to its steady size.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/math/Vector3.h"
#include "platform/scene/Component.h"

namespace Velmora {

class CircleTracker final : public Engine::Component {
public:
    struct PositionNode {
        Engine::Vector3 position;
        float time = 0.0f;
    };

    float maxTimeToStorePosition = 5.0f;
    float circleMinLength = 0.5f;
    float circleDrawingTreshHold = 0.05f;

    // The stored samples, oldest first.
    size_t NodeCount() const { return count_; }
    const PositionNode& Node(size_t index) const { return nodes_[(first_ + index) % nodes_.size()]; }
    // How many circles were found (for the developer overlay and tests).
    int CirclesDrawn() const { return circles_; }

    // One frame's work with the given sample (Update passes its own position and the game time).
    void Track(const Engine::Vector3& position, float time);

    void Update() override;

    template <class V>
    void Visit(V& v) {
        v("maxTimeToStorePosition", maxTimeToStorePosition);
        v("circleMinLength", circleMinLength);
        v("circleDrawingTreshHold", circleDrawingTreshHold);
    }

private:
    void Append(const PositionNode& node);
    void DropOldest();
    void Clear() { first_ = count_ = 0; }
    bool IsCircle() const;

    // A ring over nodes_: count_ samples from first_.
    std::vector<PositionNode> nodes_;
    size_t first_ = 0;
    size_t count_ = 0;
    mutable std::vector<float> pathFrom_;  // per sample: path length from it to the newest
    int circles_ = 0;
};

}  // namespace Velmora
