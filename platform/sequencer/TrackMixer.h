// TrackMixer: the node of one track in a player's evaluation graph. It owns the behaviours of the
// track's clips (its inputs, in track order) and each frame knows which of them are under the
// playhead and with what weight. The default mixer processes every active input in track order,
// each writing its own whole value; a track family that blends overrides ProcessFrame and reads
// the weights (it may still call ProcessInputs). Evaluating allocates nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/sequencer/ClipBehaviour.h"

namespace Engine {

class TrackMixer {
public:
    virtual ~TrackMixer() = default;

    virtual void OnGraphStart() {}
    // info is track-level: the player's times, localTime 0, weight 1.
    virtual void PrepareFrame(const FrameInfo& info) { (void)info; }
    virtual void ProcessFrame(const FrameInfo& info, Object* binding) { ProcessInputs(info, binding); }

    size_t InputCount() const { return inputs_.size(); }
    ClipBehaviour* GetInput(size_t index) const { return inputs_[index].get(); }
    float GetInputWeight(size_t index) const { return inputs_[index]->active_ ? inputs_[index]->weight_ : 0.0f; }
    // This frame's inputs under the playhead, in track order.
    std::span<ClipBehaviour* const> ActiveInputs() const { return active_; }

protected:
    // ProcessFrame of every active input, each with its own clip-level info.
    void ProcessInputs(const FrameInfo& info, Object* binding);
    // The clip-level info of one input, made from the track-level info.
    static FrameInfo InputInfo(const FrameInfo& info, const ClipBehaviour& input) {
        FrameInfo f = info;
        SetInput(f, input);
        return f;
    }
    // Turns a copy of the track-level info into the clip-level info of one input, in place.
    static void SetInput(FrameInfo& f, const ClipBehaviour& input) {
        f.localTime = input.localTime_;
        f.duration = input.end_ - input.start_;
        f.weight = input.weight_;
        f.entered = input.entered_;
    }

private:
    friend class TimelinePlayer;
    std::vector<std::unique_ptr<ClipBehaviour>> inputs_;
    std::vector<ClipBehaviour*> active_;  // reserved to the input count when the graph is built
    uint64_t* epoch_ = nullptr;           // the player's interruption counter, to stop early
};

}  // namespace Engine
