// TimelineAsset: tracks in order (at the root or in groups) and the timeline's own markers. One
// timeline may be played by several players at once; playing never changes it. It may come from a
// content file (see TimelineJson.h) or be built in code. Its duration is the end of its last clip
// or marker (muted tracks included), or a fixed duration set explicitly.
// Output tracks are every track that is not a group, depth first in order.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/Object.h"
#include "platform/sequencer/GroupTrack.h"
#include "platform/sequencer/Marker.h"
#include "platform/sequencer/TrackAsset.h"

namespace Engine {

enum class DurationMode { BasedOnClips, FixedLength };

class TimelineAsset : public Object {
public:
    TimelineAsset() = default;
    explicit TimelineAsset(std::string name) : Object(std::move(name)) {}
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
        t->SetName(std::move(name));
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

private:
    std::vector<std::unique_ptr<TrackAsset>> roots_;
    std::vector<std::unique_ptr<Marker>> markers_;
};

}  // namespace Engine
