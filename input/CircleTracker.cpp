/*
 * Samples an object's path and counts the loops in it. Update passes position and time to Track,
 * which drops old samples, appends the new one and runs IsCircle over the history. The samples
 * live in a ring buffer that grows when full and is reused after each found circle.
 */
#include "input/CircleTracker.h"

#include "platform/reflect/Registry.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/scene/World.h"

namespace Velmora {

void CircleTracker::Update() {
    Track(GetTransform()->Position(), static_cast<float>(GetGameObject()->GetWorld()->GetClock().GameTime()));
}

void CircleTracker::Append(const PositionNode& node) {
    // True for the initial empty ring as well, so storage exists before the modulo below divides
    // by its size.
    if (count_ == nodes_.size()) {
        // Full: unroll the ring into a larger one.
        std::vector<PositionNode> grown;
        grown.reserve(nodes_.empty() ? 64 : nodes_.size() * 2);
        for (size_t i = 0; i < count_; ++i) grown.push_back(Node(i));
        // The ring's size is the vector's size, so all reserved room is turned into usable slots.
        grown.resize(grown.capacity());
        nodes_ = std::move(grown);
        first_ = 0;
    }
    // With 64 slots, first_ 60 and count_ 10, the sample goes to slot 70 % 64 = 6.
    nodes_[(first_ + count_) % nodes_.size()] = node;
    ++count_;
}

void CircleTracker::DropOldest() {
    first_ = (first_ + 1) % nodes_.size();
    --count_;
}

void CircleTracker::Track(const Engine::Vector3& position, float time) {
    // Trimming stops at two samples, so after a long pause the new one still makes the three that
    // IsCircle needs.
    if (count_ >= 3)
        while (count_ > 2 && time - Node(0).time > maxTimeToStorePosition) DropOldest();
    Append({position, time});
    if (count_ >= 3 && IsCircle()) {
        Clear();
        ++circles_;
    }
}

bool CircleTracker::IsCircle() const {
    using Engine::Vector3;
    // Relies on the caller having samples, since count_ is unsigned and 0 would wrap round.
    const size_t newest = count_ - 1;
    const Vector3 last = Node(newest).position;
    // Path length from each sample to the newest, walking back once.
    if (pathFrom_.size() < count_) pathFrom_.resize(nodes_.size());
    pathFrom_[newest] = 0.0f;
    for (size_t i = newest; i-- > 0;)
        pathFrom_[i] = pathFrom_[i + 1] + Vector3::Distance(Node(i).position, Node(i + 1).position);

    // Tries the oldest start first, so the longest stretch of path is examined before shorter
    // ones.
    for (size_t s = 0; s + 1 < newest; ++s) {
        const Vector3 start = Node(s).position;
        if (Vector3::Distance(start, last) > circleDrawingTreshHold) continue;
        if (!(pathFrom_[s] > circleMinLength)) continue;
        // Quarters are counted in samples, not distance: s = 1 and newest = 41 give q = 10 and the
        // points 1, 11, 21 and 31.
        const size_t q = (newest - s) / 4;
        if (q == 0) continue;  // fewer than four quarter points
        const Vector3 p0 = start, p1 = Node(s + q).position, p2 = Node(s + 2 * q).position,
                      p3 = Node(s + 3 * q).position;
        const Vector3 e01 = (p1 - p0).Normalized(), e12 = (p2 - p1).Normalized(), e23 = (p3 - p2).Normalized(),
                      e30 = (p0 - p3).Normalized();
        // The edges are unit vectors, so each dot product is the cosine of the angle between two
        // of them: a and d compare neighbouring edges, b and c opposite ones.
        const float a = Vector3::Dot(e01, e12), b = Vector3::Dot(e01, e23), c = Vector3::Dot(e12, e30),
                    d = Vector3::Dot(e23, e30);
        if (a == -1.0f || b == -1.0f || c == -1.0f || d == -1.0f) return false;  // straight back: stop looking
        if (c < 0.5f && a < 0.5f && b < 0.0f && d < 0.0f) return true;
    }
    return false;
}

}  // namespace Velmora

VELMORA_COMPONENT(Velmora::CircleTracker);
