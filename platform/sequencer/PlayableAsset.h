// PlayableAsset: the asset of a clip (its authored settings). When a player builds its evaluation
// graph, every clip's asset creates exactly one behaviour for that clip, copying its settings into
// it; the behaviour then lives as long as that graph. Assets are shared and never changed by playing.
#pragma once

#include <cstdint>
#include <memory>

namespace Engine {

class ClipBehaviour;
class TimelineAsset;
class TimelinePlayer;
class TrackAsset;
struct ClipInfo;

// What clips of an asset kind may do; most kinds declare nothing.
enum class ClipCaps : uint32_t {
    None = 0,
    Blending = 1u << 0,  // overlapping clips blend into each other by weight
};
constexpr ClipCaps operator|(ClipCaps a, ClipCaps b) {
    return static_cast<ClipCaps>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr bool HasCap(ClipCaps caps, ClipCaps cap) {
    return (static_cast<uint32_t>(caps) & static_cast<uint32_t>(cap)) != 0;
}

// What a clip asset (or a track making its mixer) knows about the graph being built.
struct BehaviourContext {
    TimelinePlayer& player;
    const TimelineAsset& timeline;
    const TrackAsset& track;
    const ClipInfo* clip;  // nullptr when a track makes its mixer
};

class PlayableAsset {
public:
    virtual ~PlayableAsset() = default;
    // nullptr makes the clip play nothing.
    virtual std::unique_ptr<ClipBehaviour> CreateBehaviour(const BehaviourContext& context) const = 0;
    virtual ClipCaps GetClipCaps() const { return ClipCaps::None; }
};

}  // namespace Engine
