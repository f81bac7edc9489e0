// TrackAsset: a named track of a timeline, holding clips (in the order they were added) and
// markers. A muted track (or a track inside a muted group) is left out of the evaluation graph:
// its clips are not evaluated and its markers never fire. A track kind says which clip assets it
// accepts and makes the mixer of its node in the graph (the generic TrackMixer by default).
// Tracks are created through their timeline (TimelineAsset::CreateTrack) or read with it from
// content, and owned by it. Each track has an id unique for the run: players bind by it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/sequencer/ClipInfo.h"
#include "platform/sequencer/Marker.h"
#include "platform/sequencer/PlayableAsset.h"
#include "platform/sequencer/TrackMixer.h"

namespace Engine {

class GroupTrack;
class Object;
class TimelineAsset;

class TrackAsset {
public:
    TrackAsset();
    virtual ~TrackAsset();
    TrackAsset(const TrackAsset&) = delete;
    TrackAsset& operator=(const TrackAsset&) = delete;

    std::string name;
    bool muted = false;

    const std::string& GetName() const { return name; }
    uint64_t GetTrackId() const { return id_; }
    // Muted itself or inside a muted group.
    bool IsEffectivelyMuted() const;

    // A new clip holding the asset; nullptr (error logged) when this track kind refuses the asset.
    ClipInfo* CreateClip(std::shared_ptr<PlayableAsset> asset, double start, double duration,
                         std::string displayName = "");
    template <class A, class... Args>
    ClipInfo* CreateClip(double start, double duration, std::string displayName = "", Args&&... args) {
        return CreateClip(std::make_shared<A>(std::forward<Args>(args)...), start, duration, std::move(displayName));
    }
    const std::vector<std::unique_ptr<ClipInfo>>& GetClips() const { return clips_; }

    template <class M, class... Args>
    M* CreateMarker(double time, Args&&... args) {
        auto m = std::make_unique<M>(std::forward<Args>(args)...);
        m->time = time;
        return static_cast<M*>(AddMarker(std::move(m)));
    }
    Marker* AddMarker(std::unique_ptr<Marker> marker);
    const std::vector<std::unique_ptr<Marker>>& GetMarkers() const { return markers_; }

    virtual bool AcceptsClip(const PlayableAsset& asset) const {
        (void)asset;
        return true;
    }
    virtual std::unique_ptr<TrackMixer> CreateMixer(const BehaviourContext& context) const;
    // What the track's clips work on, given the object bound to the track: the object itself by
    // default. A track kind bound to one kind of object gives it as that kind (or the part of it
    // the clips animate), and nullptr for anything else; its clips then receive nothing to work
    // on. The player asks when its graph is built and when a binding changes, never per frame, so
    // clip behaviours get their typed target without a cast of their own.
    virtual Object* ResolveBinding(Object* bound) const { return bound; }
    virtual bool IsGroup() const { return false; }

    TimelineAsset* GetTimeline() const { return timeline_; }
    GroupTrack* GetParent() const { return parent_; }
    // "Group/Sub/Track": the names of the enclosing groups and this track.
    std::string GetPath() const;
    // End of the last-ending clip; 0 without clips.
    double ClipsEnd() const;

    template <class V>
    void Visit(V& v) {
        v("name", name);
        v("muted", muted);
        v("clips", clips_);
        v("markers", markers_);
    }

private:
    friend class TimelineAsset;
    friend class GroupTrack;
    TimelineAsset* timeline_ = nullptr;
    GroupTrack* parent_ = nullptr;
    std::vector<std::unique_ptr<ClipInfo>> clips_;
    std::vector<std::unique_ptr<Marker>> markers_;
    uint64_t id_;
};

}  // namespace Engine
