// TimelinePlayer: the component that plays a timeline. It holds the timeline, a state (Playing,
// Paused, Stopped), a time, the evaluation graph (see TimelineGraph) and two tables: exposed
// references (key text → object, for clip assets that name scene objects) and bindings (track →
// object, what each track animates or where its signals go).
//
// Playing players advance once per frame during the world's sequencer stage (after updates and
// routines, before late updates) by the game delta × the graph's speed, then evaluate: clips that
// the playhead left are left, clips under it are prepared and processed, and markers whose time
// the playhead passed going forward fire in time order — several in one frame included, and also
// those at the step's end (at equal times: the timeline's own markers, then by track order).
// Markers exactly at the step's start are not passed, except at time 0 when playback starts there
// from Stopped. Steady-state frames allocate nothing, and a frame's cost follows the tracks and the
// clips under the playhead (and those it passes), not every clip. The speed is kept across rebuilds
// and timeline changes; a stop ends the graph's run, so the next Play starts at speed 1. Clips get
// their track's target as the track kind resolves it from the binding (TrackAsset::ResolveBinding),
// once per binding.
// OnGraphStart reaches each behaviour once, before its graph's first evaluation.
//
// Content (a component of a scene object):
//   {"type": "TimelinePlayer", "timeline": {"asset": "timelines/Scene_010"}, "playOnAwake": false,
//    "wrapMode": "Hold" | "None",
//    "references": [{"key": "scene", "value": {"ref": "SceneRoot"}}],
//    "bindings": [{"track": "Signal Track", "value": {"ref": "Master", "component": "SignalReceiver"}}]}
// A binding to an object of another kind than its track is bound to (TrackAsset::GetBinding) is an
// error of the scene file, reported at its place when the scene is built; one for a track bound to
// nothing is a warning (the binding is not used).
// Authored methods: Play, Pause, Resume, Stop, Evaluate, SetTime(float).
//
// Operations:
//  - Play: from Stopped starts at the current time (the graph is built if needed); from Paused
//    resumes. Nothing without a timeline.
//  - Pause: playing → paused; clips under the playhead are left (stillPlaying = false).
//  - Resume: paused → playing. At the next evaluation the clips under the playhead come back;
//    a clip left by the pause that the playhead is no longer on is left again, while playing.
//  - Stop: clips under the playhead are left (stillPlaying = false), then time goes to 0 and the
//    speed back to 1 (a freeze does not outlive the run it froze).
//  - SetTime: a seek. Clamped to 0..duration; no marker fires; clips are re-evaluated at the new
//    time at the next evaluation (the next frame when playing, or Evaluate).
//  - Evaluate: evaluates now at the current time, in any state; no marker fires.
//  - RebuildGraph: a new graph with new behaviours (the old ones are dropped without leave calls);
//    state, time, speed and tables are kept.
//  - Speed (SetSpeed or the graph's root node): 0 freezes the playhead — clips stay under it, none
//    is left, nothing fires, the state stays Playing.
// Wrap modes at the end of the timeline: Hold keeps the playhead at the duration and the state
// Playing (the clips ending there stay under it); None plays up to the duration (markers there
// fire) and then stops. A player driven by a nested-player clip holds at its end whatever its mode.
// Reactions during an evaluation may pause, stop, seek or rebuild the player: the rest of that
// frame's clip calls are skipped; the markers passed in that frame still fire after a pause, but
// not after a stop, seek or rebuild.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/reflect/IContentChecked.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/sequencer/ExposedReference.h"
#include "platform/sequencer/TimelineAsset.h"
#include "platform/sequencer/TimelineGraph.h"

namespace Engine {

class World;

enum class PlayState { Stopped, Paused, Playing };
enum class WrapMode { Hold, None };

class TimelinePlayer : public Component, public IReferenceTable, public IContentChecked {
public:
    TimelinePlayer();
    ~TimelinePlayer() override;

    bool playOnAwake = true;
    WrapMode wrapMode = WrapMode::Hold;

    // Replacing the timeline drops the graph (no leave calls) and keeps the state; the time is
    // clamped to the new duration and re-evaluated at the next evaluation. A timeline built in code
    // is kept alive by the player holding it; a content timeline belongs to the asset database
    // (if it goes away, the player acts as if it held none).
    void SetTimeline(std::shared_ptr<TimelineAsset> timeline);
    void SetTimeline(TimelineAsset* timeline);
    TimelineAsset* GetTimeline() const { return timeline_.Get(); }

    PlayState GetState() const { return state_; }
    double GetTime() const { return time_; }
    void SetTime(double time);
    double GetDuration() const;

    void Play();
    void Pause();
    void Resume();
    void Stop();
    void Evaluate();
    void RebuildGraph();

    double GetSpeed() const { return speed_; }
    void SetSpeed(double speed);
    // Replaces the next advance of a playing player (game delta × speed, at the world's sequencer
    // stage) by `seconds`, played like any step: markers passed going forward fire, clips are
    // entered and left as playback reaches them; negative values run backwards (stopping at 0).
    // It applies whatever the speed, a freeze included. Calls made before that stage add up; the
    // stage uses them up whether or not the player then plays. Non-numbers are ignored.
    void PlayNextStepBy(double seconds);
    // nullptr until the graph is first needed (Play, Evaluate, RebuildGraph, a frame while playing).
    TimelineGraph* GetGraph() const { return graph_.get(); }

    // ---- exposed references
    void SetReferenceValue(std::string_view key, Object* value);
    Object* GetReferenceValue(std::string_view key, bool& found) const override;
    void ClearReferenceValue(std::string_view key);

    // ---- bindings (by track identity; a destroyed bound object reads as nullptr)
    void SetGenericBinding(const TrackAsset* track, Object* value);
    Object* GetGenericBinding(const TrackAsset* track) const;
    void ClearGenericBinding(const TrackAsset* track);

    // ---- driving by a nested-player clip
    // While a driver is set the player does not advance by itself: its driver moves it.
    const void* GetDriver() const { return driver_; }
    void SetDriver(const void* driver) { driver_ = driver; }
    // Moves the playhead to time (clamped to 0..duration) and evaluates there: as play when the
    // player is playing and seek is false (markers passed going forward fire), else as a seek.
    // Ignored while this player is evaluating (a driving cycle).
    void DriveTo(double time, bool seek);

    // Authored tables, applied at creation (before playing on awake): reference keys to objects,
    // and track paths ("Group/Track") to objects. A path the timeline lacks is logged as an error.
    struct ReferenceEntry {
        std::string key;
        Ref<Object> value;
        template <class V>
        void Visit(V& v) {
            v("key", key);
            v("value", value);
        }
    };
    struct BindingEntry {
        std::string track;
        Ref<Object> value;
        template <class V>
        void Visit(V& v) {
            v("track", track);
            v("value", value);
        }
    };
    std::vector<ReferenceEntry> references;
    std::vector<BindingEntry> bindings;

    template <class V>
    void Visit(V& v) {
        v("timeline", timeline_);
        v("playOnAwake", playOnAwake);
        v("wrapMode", wrapMode);
        v("references", references);
        v("bindings", bindings);
    }

    void CheckContent(const std::string& file, const std::string& pointer,
                      ContentDiagnostics& diagnostics) const override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class TimelineGraph;

    void OnSequencerStage();
    void EnsureGraph();
    void BuildGraph();
    void PlayStep(double target, bool driven);
    // What one evaluation of the graph does besides moving the clips to `to`.
    struct EvaluationStep {
        bool passMarkers = false;  // pass the markers in (from, to]
        bool includeFrom = false;  // and one exactly at `from` (a fresh start from 0)
        bool seeked = false;       // the playhead jumped to `to` rather than playing there
    };
    void EvaluateGraph(double from, double to, EvaluationStep step, double delta);
    void PassMarkers(TimelineGraph& graph, double from, double to, bool includeFrom);
    // How the clips under the playhead are left.
    struct Leaving {
        bool stillPlaying = false;  // handed to OnLeave: the playhead goes on playing
        bool pausing = false;       // a pause (a clip it left is left again once played past); else a stop
    };
    void LeaveActive(Leaving leaving);
    // Counts a pause, stop, seek, rebuild or timeline change; jumps are all but the pause.
    void Interrupt(bool jump) {
        ++epoch_;
        if (jump) ++jumpEpoch_;
    }

    void ApplyAuthoredTables();
    // False (and the graph dropped) when the timeline is gone or there is none.
    bool HasTimeline();

    Ref<TimelineAsset> timeline_;
    std::shared_ptr<TimelineAsset> ownedTimeline_;  // a timeline built in code
    std::shared_ptr<TimelineGraph> graph_;
    std::map<std::string, Ref<Object>, std::less<>> references_;
    std::unordered_map<uint64_t, Ref<Object>> bindings_;
    World* subscribedWorld_ = nullptr;
    const void* driver_ = nullptr;
    double time_ = 0.0;
    double lastEvaluatedTime_ = 0.0;
    double speed_ = 1.0;
    double nextStep_ = 0.0;  // with nextStepGiven_: the next stage's advance, in place of dt × speed
    uint64_t epoch_ = 0;
    uint64_t jumpEpoch_ = 0;
    int evaluating_ = 0;
    PlayState state_ = PlayState::Stopped;
    bool seekPending_ = true;
    bool freshStart_ = false;
    bool nextStepGiven_ = false;
};

}  // namespace Engine
