// Marker: a point in time on a track, or on the timeline itself. A player tells a marker when its
// playback passes the marker's time going forward (the time moved by play from before the marker
// to at or after it); seeks, evaluations, paused and frozen players pass nothing. Markers on muted
// tracks are never passed.
#pragma once

namespace Engine {

class Object;
class TimelinePlayer;
class TrackAsset;

struct MarkerContext {
    TimelinePlayer& player;
    const TrackAsset* track;  // nullptr for the timeline's own markers
    Object* binding;          // the track's bound object; the player's own object for timeline markers
};

class Marker {
public:
    virtual ~Marker() = default;

    double time = 0.0;  // seconds on the timeline

    virtual void OnPassed(const MarkerContext& context) const { (void)context; }

    // The track holding the marker; nullptr for the timeline's own markers.
    TrackAsset* GetParentTrack() const { return parent_; }

    template <class V>
    void Visit(V& v) {
        v("time", time);
    }

private:
    friend class TrackAsset;
    friend class TimelineAsset;
    TrackAsset* parent_ = nullptr;
};

}  // namespace Engine
