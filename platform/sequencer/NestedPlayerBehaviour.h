// NestedPlayerBehaviour: keeps a nested timeline player (`director`) in step with its clip.
// While the clip is under the playhead and `director` is set, the nested player is driven (it
// does not advance by itself) and its time equals the clip's local time:
//  - the clip started by play (the parent's playhead crossed the clip's start going forward): the
//    nested player starts from its beginning and plays up to the local time, passing its markers;
//  - picked up at the clip's start while the parent does not move (frozen at speed 0, or game time
//    standing still): the nested player is held at its beginning, stopped, and the step that moves
//    the parent on plays it from there, passing its markers from local time 0 — as if the clip had
//    been entered by that step;
//  - picked up anywhere else (the parent jumped into the clip, or `director` appeared while the
//    clip was already under the playhead): the nested player is set to the local time (a seek);
//  - then, frame by frame, it plays along (its markers fire) — or jumps when the parent jumps,
//    and holds when the parent is frozen at speed 0;
//  - when the parent pauses it pauses, and resumes in step with the parent;
//  - when the parent stops it stops; when the clip is left while the parent plays, the nested
//    player is brought to the local time where the clip was left (its end when passed by play)
//    and stopped, and is no longer driven.
// A parent's manual evaluation while not playing sets the nested player's time and evaluates it.
// Players driven by a clip follow their clip: pausing one directly is undone at the next frame.
// Without `director` nothing is driven. Time-controlled components gathered from the source object
// get start, time and stop calls over the same span.
#pragma once

#include <vector>

#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"
#include "platform/sequencer/ClipBehaviour.h"
#include "platform/sequencer/ExposedReference.h"
#include "platform/sequencer/ITimeControl.h"

namespace Engine {

class TimelinePlayer;

class NestedPlayerBehaviour : public ClipBehaviour {
public:
    NestedPlayerBehaviour() = default;
    ~NestedPlayerBehaviour() override;

    // The nested player to drive. Set from the clip's source object, or by a derived behaviour.
    Ref<TimelinePlayer> director;

    // What the clip asset resolves on the playing player (see NestedPlayerClip).
    ExposedReference<GameObject> sourceGameObject;
    bool followTimelinePlayers = false;
    bool followParticleSystems = false;
    bool followTimeControls = false;

    void OnGraphStart() override;
    void PrepareFrame(const FrameInfo& info) override;
    void ProcessFrame(const FrameInfo& info, Object* binding) override;
    void OnLeave(const FrameInfo& info, bool stillPlaying) override;

    // True while this behaviour holds `director`.
    bool IsDriving() const;

private:
    void ResolveSource();
    void Release();
    void StartTimeControls();
    void StopTimeControls(double localTime);

    struct TimeControlled {
        Ref<Component> component;
        ITimeControl* control;
    };
    std::vector<TimeControlled> timeControls_;
    Ref<TimelinePlayer> driven_;
    bool sourceResolved_ = false;
    bool controlsRunning_ = false;
    bool startOwed_ = false;  // picked up at the clip's start while the parent stood still
};

}  // namespace Engine
