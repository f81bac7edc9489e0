// TimelineAsset: tracks in order (at the root or in groups) and the timeline's own markers. One
// timeline may be played by several players at once; playing never changes it. It is built in code
// or read from a content file, timelines/NAME.timeline.json (see docs/timeline-format.md):
//
//   {"type": "TimelineAsset",
//    "durationMode": "BasedOnClips" | "FixedLength",       default BasedOnClips
//    "fixedDuration": 12.5,                                 seconds, for FixedLength
//    "markers": [MARKER, …],                                the timeline's own markers
//    "tracks": [TRACK, …]}                                  root tracks in order
//   TRACK:  {"type": "SignalTrack" | "NestedPlayerTrack" | "GroupTrack" | "TrackAsset" | a track
//            kind of the system, "name": "Audio_Track", "muted": false,
//            "clips": [CLIP, …], "markers": [MARKER, …],
//            "children": [TRACK, …]}                        (groups only)
//   CLIP:   {"start": 0, "duration": 30, "displayName": "Intro",
//            "easeInDuration": 0, "easeOutDuration": 0,     optional
//            "asset": {"type": "NestedPlayerClip" | a clip asset kind, fields of that kind…}}
//   MARKER: {"type": "SignalEmitter", "time": 98, "signal": {"asset": "LoadNextScene"}}
// Every member is optional except the types. A file cannot name scene objects: clips that need
// them use exposed-reference keys that each player resolves through its reference table.
// Problems found after reading (a clip the track kind refuses, a negative clip start or duration, a
// negative fixedDuration or marker time) are logged with the file and the JSON pointer; the clip is
// dropped or the value read as 0.
//
// The duration is the end of the last clip or marker (muted tracks included), or fixedDuration.
// Output tracks are every track that is not a group, depth first in order.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/Asset.h"
#include "platform/sequencer/GroupTrack.h"
#include "platform/sequencer/Marker.h"
#include "platform/sequencer/TrackAsset.h"

namespace Engine {

enum class DurationMode { BasedOnClips, FixedLength };

class TimelineAsset : public Asset {
public:
    TimelineAsset() = default;
    explicit TimelineAsset(std::string name) { SetName(std::move(name)); }
    ~TimelineAsset() override;

    DurationMode durationMode = DurationMode::BasedOnClips;
    double fixedDuration = 0.0;

    double GetDuration() const;
    // Switches to a fixed duration.
    void SetFixedDuration(double seconds);

    // A new track at the end of the root (or of the group); the timeline owns it.
    template <class T = TrackAsset>
    T* CreateTrack(std::string name, GroupTrack* parent = nullptr) {
        auto t = std::make_unique<T>();
        t->name = std::move(name);
        return static_cast<T*>(AddTrack(std::move(t), parent));
    }
    TrackAsset* AddTrack(std::unique_ptr<TrackAsset> track, GroupTrack* parent = nullptr);

    const std::vector<std::unique_ptr<TrackAsset>>& GetRootTracks() const { return roots_; }
    size_t GetRootTrackCount() const { return roots_.size(); }
    TrackAsset* GetRootTrack(size_t index) const { return index < roots_.size() ? roots_[index].get() : nullptr; }
    std::vector<TrackAsset*> GetOutputTracks() const;
    size_t GetOutputTrackCount() const;
    // Every track, groups included, depth first in order.
    void ForEachTrack(const std::function<void(TrackAsset&)>& fn) const;
    // By path "Group/Track" (names compared exactly); nullptr when none.
    TrackAsset* FindTrack(std::string_view path) const;

    // The timeline's own markers; they go to the player's own scene object.
    template <class M, class... Args>
    M* CreateMarker(double time, Args&&... args) {
        auto m = std::make_unique<M>(std::forward<Args>(args)...);
        m->time = time;
        return static_cast<M*>(AddMarker(std::move(m)));
    }
    Marker* AddMarker(std::unique_ptr<Marker> marker);
    const std::vector<std::unique_ptr<Marker>>& GetMarkers() const { return markers_; }

    void OnLoaded() override;

    template <class V>
    void Visit(V& v) {
        v("durationMode", durationMode);
        v("fixedDuration", fixedDuration);
        v("markers", markers_);
        v("tracks", roots_);
    }

private:
    // Links every track, clip and marker to its owners after reading, and checks what reading cannot.
    void LinkLoaded(std::vector<std::unique_ptr<TrackAsset>>& list, GroupTrack* parent, const std::string& pointer);
    void LinkMarkers(std::vector<std::unique_ptr<Marker>>& markers, TrackAsset* track, const std::string& pointer);
    // A problem of the file at a JSON pointer: into the loading database's collector, else the log.
    void Report(const std::string& at, const std::string& message) const;

    std::vector<std::unique_ptr<TrackAsset>> roots_;
    std::vector<std::unique_ptr<Marker>> markers_;
};

}  // namespace Engine
