// TimelineGraph: what a player builds from its timeline to evaluate it: one node (mixer) per
// output track that is not muted, holding one behaviour per clip, and the markers of those tracks
// (and of the timeline) sorted by time. Each node holds what its track is bound to, and what its
// clips work on, resolved from that by the track kind when the graph is built or the binding
// changes (never per frame). Its root node carries the player's speed: time advances by
// game delta × speed, so speed 0 freezes the graph where it is. The speed is kept by the player
// across rebuilds and timeline changes; a stop ends the run and sets it back to 1.
// The graph is owned by its player; its behaviours live exactly as long as it does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/scene/Ref.h"
#include "platform/sequencer/Marker.h"
#include "platform/sequencer/TimelineAsset.h"
#include "platform/sequencer/TrackAsset.h"
#include "platform/sequencer/TrackMixer.h"

namespace Engine {

class TimelineAsset;
class TimelinePlayer;
class TrackAsset;

class TimelineGraph {
public:
    class RootNode {
    public:
        double GetSpeed() const;
        // Non-numbers are ignored; negative speeds run time backwards (stopping at 0).
        void SetSpeed(double speed);

    private:
        friend class TimelineGraph;
        friend class TimelinePlayer;
        TimelinePlayer* owner_ = nullptr;
    };

    int GetRootCount() const { return 1; }
    RootNode& GetRoot(int index = 0) {
        (void)index;
        return root_;
    }

    const TimelineAsset& GetTimeline() const { return *timeline_; }
    // The timeline's duration when the graph was built.
    double GetDuration() const { return duration_; }
    size_t GetTrackCount() const { return tracks_.size(); }
    const TrackAsset& GetTrack(size_t index) const { return *tracks_[index].track; }
    TrackMixer& GetMixer(size_t index) const { return *tracks_[index].mixer; }
    // The mixer of a track; nullptr when the track has no node (muted, a group, another timeline).
    TrackMixer* FindMixer(const TrackAsset* track) const;
    size_t GetBehaviourCount() const;
    size_t GetMarkerCount() const { return markers_.size(); }

private:
    friend class TimelinePlayer;
    struct TrackNode {
        const TrackAsset* track;
        std::unique_ptr<TrackMixer> mixer;
        Ref<Object> binding;  // what the player binds the track to
        Ref<Object> target;   // what the track's clips work on (TrackAsset::ResolveBinding), made once per binding
        void Bind(Object* bound) {
            binding = bound;
            target = track->ResolveBinding(bound);
        }
    };
    struct MarkerEntry {
        double time;
        const Marker* marker;
        const TrackAsset* track;  // nullptr for the timeline's own markers
    };

    Ref<TimelineAsset> timeline_;
    std::shared_ptr<TimelineAsset> keepAlive_;  // the player's code-built timeline
    std::vector<TrackNode> tracks_;
    std::vector<MarkerEntry> markers_;  // by time; ties: the timeline's own first, then track order, then marker order
    std::unordered_map<uint64_t, size_t> nodeByTrack_;
    RootNode root_;
    double duration_ = 0.0;
    bool started_ = false;
};

}  // namespace Engine
