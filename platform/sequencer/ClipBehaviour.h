// ClipBehaviour: what plays one clip inside a player's evaluation graph. The player calls, in
// this order within an evaluated frame, across the whole graph:
//   OnLeave       for clips that stopped being under the playhead since the last evaluation,
//   PrepareFrame  for every clip under the playhead,
//   ProcessFrame  for every clip under the playhead (through its track's mixer), with the track's
//                 bound object,
// and OnGraphStart once per graph before its first evaluation. OnLeave is also called for every
// clip under the playhead when the player pauses or stops; stillPlaying tells whether the player
// is still playing (the playhead moved off the clip, in either direction, by play or by a seek)
// or not (paused or stopped). A clip left by a pause that the playhead has moved off by the
// time playing resumes is left once more, then with stillPlaying = true. A graph frozen at speed 0
// keeps its clips under the playhead, so nothing is left. Rebuilding or dropping a graph destroys its behaviours
// without leave calls.
#pragma once

#include <cstdint>

#include "platform/sequencer/ClipInfo.h"

namespace Engine {

class Object;
class TimelinePlayer;
class TrackAsset;

struct FrameInfo {
    TimelinePlayer* player = nullptr;
    double time = 0.0;          // the player's time being evaluated
    double previousTime = 0.0;  // the player's time at its previous evaluation
    double deltaTime = 0.0;     // time moved by play this frame (0 for seeks and manual evaluations)
    double speed = 1.0;         // the graph's root speed
    // Per clip (0 / 1 in the track-level info a mixer gets):
    double localTime = 0.0;  // clip-local time, see ClipInfo
    double duration = 0.0;   // the clip's duration
    float weight = 1.0f;
    bool playing = false;  // the player's state is Playing
    bool seeked = false;   // the time was set, or this is a manual evaluation: the playhead jumped
    bool entered = false;  // the clip came under the playhead with this evaluation

    // localTime / duration, clamped to 0..1 (0 for a zero-length clip).
    double NormalizedTime() const {
        if (duration <= 0.0) return 0.0;
        double t = localTime / duration;
        return t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t);
    }
};

class ClipBehaviour {
public:
    virtual ~ClipBehaviour() = default;

    virtual void OnGraphStart() {}
    // Right after OnGraphStart, with what the clip's track works on then (null when nothing): a
    // behaviour may make room here for the work of its clip's first frame (storage it will fill,
    // blocks it will look up), so that a clip coming under the playhead allocates nothing. It
    // must not change what the clip does.
    virtual void PrepareFor(Object* target) { (void)target; }
    virtual void PrepareFrame(const FrameInfo& info) { (void)info; }
    virtual void ProcessFrame(const FrameInfo& info, Object* binding) {
        (void)info;
        (void)binding;
    }
    virtual void OnLeave(const FrameInfo& info, bool stillPlaying) {
        (void)info;
        (void)stillPlaying;
    }

    // Valid once the behaviour is in a graph.
    const ClipInfo& GetClip() const { return *clip_; }
    const TrackAsset& GetTrack() const { return *track_; }
    TimelinePlayer& GetPlayer() const { return *player_; }
    // As of the last evaluation (or leave).
    double GetLocalTime() const { return localTime_; }
    double GetDuration() const { return clip_ ? clip_->duration : 0.0; }
    float GetWeight() const { return weight_; }
    bool IsActive() const { return active_; }

private:
    friend class TimelinePlayer;
    friend class TrackMixer;
    const ClipInfo* clip_ = nullptr;
    const TrackAsset* track_ = nullptr;
    TimelinePlayer* player_ = nullptr;
    double start_ = 0.0;  // copied from the clip at build time, read every frame
    double end_ = 0.0;
    double blendIn_ = 0.0;
    double blendOut_ = 0.0;
    double localTime_ = 0.0;
    float weight_ = 0.0f;
    bool active_ = false;
    bool entered_ = false;
    bool leftByPause_ = false;  // left because the player paused; not yet under the playhead again
    uint32_t index_ = 0;        // in its track (the mixer's inputs)
    int32_t livePos_ = -1;      // in the mixer's window of clips around the playhead; -1 outside it
};

}  // namespace Engine
