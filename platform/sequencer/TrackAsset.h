// TrackAsset: a named track of a timeline, holding clips (in the order they were added) and
// markers. A muted track (or a track inside a muted group) is left out of the evaluation graph:
// its clips are not evaluated and its markers never fire. A track kind says which clip assets it
// accepts and makes the mixer of its node in the graph (the generic TrackMixer by default).
// Tracks are created through their timeline (TimelineAsset::CreateTrack) or read with it from
// content, and owned by it. Each track has an id unique for the run: players bind by it.
// A track kind also says what it is bound to (GetBinding): content checks report a binding of
// another kind with its file and place (see TrackKind.h for declaring both at once).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/sequencer/ClipInfo.h"
#include "platform/sequencer/Marker.h"
#include "platform/sequencer/PlayableAsset.h"
#include "platform/sequencer/TrackMixer.h"

namespace Engine {

class GroupTrack;
class Object;
class TimelineAsset;

// What the objects bound to a track kind must be: anything, nothing (the track's clips find their
// targets themselves), or one of a few kinds (a class and everything derived from it).
class TrackBinding {
public:
    static TrackBinding Anything() { return TrackBinding(Rule::Anything); }
    static TrackBinding Nothing() { return TrackBinding(Rule::Nothing); }
    template <class... T>
    static TrackBinding Of() {
        TrackBinding b(Rule::Kinds);
        b.kinds_ = {Kind{typeid(T), [](const Object& o) { return dynamic_cast<const T*>(&o) != nullptr; }}...};
        return b;
    }

    bool TakesAnything() const { return rule_ == Rule::Anything; }
    bool TakesNothing() const { return rule_ == Rule::Nothing; }
    bool Accepts(const Object& object) const;
    // "a Renderer", "a SignalReceiver or a GameObject", "nothing", "anything".
    std::string Describe() const;

private:
    enum class Rule { Anything, Nothing, Kinds };
    struct Kind {
        std::type_index type;
        bool (*isA)(const Object&);
    };
    explicit TrackBinding(Rule rule) : rule_(rule) {}
    Rule rule_;
    std::vector<Kind> kinds_;
};

// "MaterialColorAsset, MaterialFloatAsset" (registered names where there are some), for messages.
std::string DescribeKinds(std::span<const std::type_index> kinds);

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
    // The clip kinds AcceptsClip takes, for messages: "any clip", "no clips" or the kinds' names.
    virtual std::string DescribeClipKinds() const { return "any clip"; }
    virtual TrackBinding GetBinding() const { return TrackBinding::Anything(); }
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
