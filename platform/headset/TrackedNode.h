// TrackedNode and Handedness: the body nodes the headset tracks and the two hands. The numbering is
// the runtime's own and fixed: hand 0 is the left, 1 the right. Names are the ones viewer scripts
// and logs use ("head", "leftHand", "rightHand"; "left", "right").
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace Engine {

enum class TrackedNode : int32_t {
    Head = 0,
    LeftHand = 1,
    RightHand = 2,
};
inline constexpr int TRACKED_NODE_COUNT = 3;

enum class Handedness : int32_t {
    Left = 0,
    Right = 1,
};

constexpr TrackedNode NodeOf(Handedness hand) noexcept {
    return hand == Handedness::Left ? TrackedNode::LeftHand : TrackedNode::RightHand;
}
// The hand a node belongs to; nothing for the head.
constexpr std::optional<Handedness> HandOf(TrackedNode node) noexcept {
    if (node == TrackedNode::LeftHand) return Handedness::Left;
    if (node == TrackedNode::RightHand) return Handedness::Right;
    return std::nullopt;
}

const char* ToString(TrackedNode node);
const char* ToString(Handedness hand);
std::optional<TrackedNode> ParseTrackedNode(std::string_view name);
std::optional<Handedness> ParseHandedness(std::string_view name);

}  // namespace Engine
