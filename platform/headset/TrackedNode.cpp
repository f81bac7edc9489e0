/*
 * Converts tracked nodes and hands to their script names and back, and registers both enums for
 * reflection.
 */
#include "platform/headset/TrackedNode.h"

namespace Engine {

const char* ToString(TrackedNode node) {
    switch (node) {
        case TrackedNode::Head:
            return "head";
        case TrackedNode::LeftHand:
            return "leftHand";
        case TrackedNode::RightHand:
            return "rightHand";
    }
    return "unknown";
}

const char* ToString(Handedness hand) {
    switch (hand) {
        case Handedness::Left:
            return "left";
        case Handedness::Right:
            return "right";
    }
    return "unknown";
}

std::optional<TrackedNode> ParseTrackedNode(std::string_view name) {
    // Compares against ToString, so parsing and printing cannot drift apart; a node added to the
    // enum must also be added to this list.
    for (TrackedNode n : {TrackedNode::Head, TrackedNode::LeftHand, TrackedNode::RightHand})
        if (name == ToString(n)) return n;
    return std::nullopt;
}

// The match is exact and case-sensitive: "Left" or an empty name gives nullopt.
std::optional<Handedness> ParseHandedness(std::string_view name) {
    if (name == "left") return Handedness::Left;
    if (name == "right") return Handedness::Right;
    return std::nullopt;
}

}  // namespace Engine

#include "platform/reflect/Registry.h"

VELMORA_ENUM(Engine::TrackedNode, (Head, LeftHand, RightHand));
VELMORA_ENUM(Engine::Handedness, (Left, Right));
