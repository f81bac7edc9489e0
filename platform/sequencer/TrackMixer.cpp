/*
 * Keeps track of the clips under the playhead and runs them in track order. BuildWindow sorts the
 * clips by start and by end; MoveWindow steps a cursor through each list, adding to and removing
 * from live_; GatherActive copies that set, sorted, into active_, which ProcessInputs walks.
 * BuildWindow has to run first, since the cursors and livePos_ values rest on its lists.
 */
#include "platform/sequencer/TrackMixer.h"

#include <algorithm>

namespace Engine {

void TrackMixer::BuildWindow(double graphDuration) {
    byStart_.clear();
    atEnd_.clear();
    for (size_t i = 0; i < inputs_.size(); ++i) {
        ClipBehaviour* b = inputs_[i].get();
        b->index_ = static_cast<uint32_t>(i);
        b->livePos_ = -1;
        // Reversed and NaN lengths are dropped too. A clip ending before its start could reach
        // RemoveLive while its livePos_ is still -1.
        if (!(b->end_ > b->start_)) continue;  // zero-length clips are never under the playhead
        byStart_.push_back(b);
        if (b->end_ >= graphDuration) atEnd_.push_back(b);
    }
    // Copied before byStart_ is sorted, so the stable sort leaves equal ends in track order.
    byEnd_ = byStart_;
    std::stable_sort(byStart_.begin(), byStart_.end(), [](auto* a, auto* b) { return a->start_ < b->start_; });
    std::stable_sort(byEnd_.begin(), byEnd_.end(), [](auto* a, auto* b) { return a->end_ < b->end_; });
    live_.clear();
    live_.reserve(byStart_.size());
    owed_.clear();
    owed_.reserve(inputs_.size());
    active_.clear();
    active_.reserve(inputs_.size());
    activeFresh_ = false;
    started_ = ended_ = 0;
    windowTime_ = -std::numeric_limits<double>::infinity();
    SpanWindow();
    liveSorted_ = true;
}

void TrackMixer::AddLive(ClipBehaviour* b) {
    b->livePos_ = static_cast<int32_t>(live_.size());
    live_.push_back(b);
    liveSorted_ = false;
}

// Fills the gap with the last entry: removing A from {A, B, C} leaves {C, B}. The livePos_ of b is
// cleared last because b may itself be that last entry.
void TrackMixer::RemoveLive(ClipBehaviour* b) {
    const size_t at = static_cast<size_t>(b->livePos_);
    ClipBehaviour* last = live_.back();
    live_[at] = last;
    last->livePos_ = static_cast<int32_t>(at);
    live_.pop_back();
    b->livePos_ = -1;
    liveSorted_ = false;
}

void TrackMixer::MoveWindow(double time) {
    if (time > windowTime_) {
        // Starts first: a clip both started and ended by this move is added, then removed.
        while (started_ < byStart_.size() && byStart_[started_]->start_ <= time) AddLive(byStart_[started_++]);
        while (ended_ < byEnd_.size() && byEnd_[ended_]->end_ <= time) RemoveLive(byEnd_[ended_++]);
    } else if (time < windowTime_) {
        // Ends first: a clip whose end and start both lie after the new time comes back, then goes.
        while (ended_ > 0 && byEnd_[ended_ - 1]->end_ > time) AddLive(byEnd_[--ended_]);
        while (started_ > 0 && byStart_[started_ - 1]->start_ > time) RemoveLive(byStart_[--started_]);
    }
    windowTime_ = time;
    SpanWindow();
}

void TrackMixer::SpanWindow() {
    constexpr double INF = std::numeric_limits<double>::infinity();
    const size_t n = byStart_.size();
    // With clips 0 to 2 and 2 to 4 at time 1, started_ is 1 and ended_ is 0, so the span runs from
    // 0 up to, but not including, 2.
    windowUntil_ = std::min(started_ < n ? byStart_[started_]->start_ : INF, ended_ < n ? byEnd_[ended_]->end_ : INF);
    windowFrom_ =
        std::max(started_ > 0 ? byStart_[started_ - 1]->start_ : -INF, ended_ > 0 ? byEnd_[ended_ - 1]->end_ : -INF);
}

void TrackMixer::GatherActive(double time, bool atEnd) {
    MoveWindow(time);
    if (!liveSorted_) {
        std::sort(live_.begin(), live_.end(), InTrackOrder);
        for (size_t i = 0; i < live_.size(); ++i) live_[i]->livePos_ = static_cast<int32_t>(i);
        liveSorted_ = true;
    }
    active_.assign(live_.begin(), live_.end());
    activeFresh_ = true;
    if (!atEnd || atEnd_.empty()) return;
    // At the timeline's end the clips ending there stay under the playhead.
    const size_t before = active_.size();
    // In a timeline of length 4, a clip from 2 to 4 has left live_ at time 4 and is put back here.
    // The livePos_ test keeps a clip that is still live from appearing twice.
    for (ClipBehaviour* b : atEnd_)
        if (b->livePos_ < 0 && time >= b->start_) active_.push_back(b);
    if (active_.size() != before) {
        std::sort(active_.begin(), active_.end(), InTrackOrder);
        // The list now holds clips outside the window, so ActiveStandsAt must not reuse it.
        activeFresh_ = false;
    }
}

void TrackMixer::PruneOwed() {
    std::erase_if(owed_, [](const ClipBehaviour* b) { return !b->leftByPause_; });
}

void TrackMixer::ProcessInputs(const FrameInfo& info, Object* binding) {
    const uint64_t epoch = epoch_ ? *epoch_ : 0;
    FrameInfo f = info;
    for (ClipBehaviour* b : active_) {
        SetInput(f, *b);
        b->ProcessFrame(f, binding);
        if (epoch_ && *epoch_ != epoch) return;  // the player paused, stopped or jumped meanwhile
    }
}

}  // namespace Engine
