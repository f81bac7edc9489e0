// TrackMixer: the node of one track in a player's evaluation graph. It owns the behaviours of the
// track's clips (its inputs, in track order) and each frame knows which of them are under the
// playhead and with what weight. The default mixer processes every active input in track order,
// each writing its own whole value; a track family that blends overrides ProcessFrame and reads
// the weights (it may still call ProcessInputs). Evaluating allocates nothing, and its cost follows
// the clips under the playhead, not all of them: the node keeps the track's clips sorted by start
// and by end with a cursor into each, so moving the playhead touches only the clips whose start or
// end it passes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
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

    // Made once the inputs are in place (the graph is built): the sorted lists and the clips that
    // end at or after the timeline's end (held under the playhead there).
    void BuildWindow(double graphDuration);
    // Moves the cursors so that live_ holds the inputs with start <= time < end.
    void MoveWindow(double time);
    void SpanWindow();
    void AddLive(ClipBehaviour* b);
    void RemoveLive(ClipBehaviour* b);
    // active_ = the inputs under the playhead at `time` (atEnd: the timeline's end), in track order.
    void GatherActive(double time, bool atEnd);
    // True when active_ already holds what GatherActive would make at `time`: the playhead has
    // passed no start or end since (the common frame, so it is checked inline).
    bool ActiveStandsAt(double time, bool atEnd) const noexcept {
        return activeFresh_ && !atEnd && time >= windowFrom_ && time < windowUntil_;
    }
    void ClearActive() noexcept {
        active_.clear();
        activeFresh_ = false;
    }
    // Drops from owed_ the inputs no longer left by a pause.
    void PruneOwed();
    static bool InTrackOrder(const ClipBehaviour* a, const ClipBehaviour* b) { return a->index_ < b->index_; }

    std::vector<std::unique_ptr<ClipBehaviour>> inputs_;
    std::vector<ClipBehaviour*> active_;   // reserved to the input count when the graph is built
    std::vector<ClipBehaviour*> owed_;     // left by a pause and owed a leave once passed, in track order
    std::vector<ClipBehaviour*> byStart_;  // inputs of positive length, by start (then track order)
    std::vector<ClipBehaviour*> byEnd_;    // the same, by end
    std::vector<ClipBehaviour*> atEnd_;    // those ending at or after the timeline's end, in track order
    std::vector<ClipBehaviour*> live_;     // start <= windowTime_ < end, in no order until sorted
    size_t started_ = 0;                   // byStart_ entries with start <= windowTime_
    size_t ended_ = 0;                     // byEnd_ entries with end <= windowTime_
    double windowTime_ = -std::numeric_limits<double>::infinity();  // before every clip until first moved
    // The span of times around windowTime_ in which no start or end is passed: the last start or
    // end at or before it, and the first one after it.
    double windowFrom_ = -std::numeric_limits<double>::infinity();
    double windowUntil_ = std::numeric_limits<double>::infinity();
    bool liveSorted_ = true;
    bool activeFresh_ = false;   // active_ is the window's clips as last gathered (none added at the end)
    uint64_t* epoch_ = nullptr;  // the player's interruption counter, to stop early
};

}  // namespace Engine
