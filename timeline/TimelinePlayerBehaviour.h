// TimelinePlayerBehaviour: a nested-player behaviour whose driven player (`director`) is the scene's
// own timeline player, looked up by scene name in the scene registry (ISceneRegistry) instead of
// being referenced by the master timeline: scenes stream in shortly before they play, so the player
// does not exist when the master timeline is built.
//  - Prepare, while the clip is under the playhead: the base step; then, without a director, ask
//    the registry (SetDirector); a director whose scene object is inactive has it switched on.
//  - Process: nothing unless CanBePlayed (the application is playing and a registry exists);
//    without a director ask again; then the base step keeps the scene player at the clip's local
//    time. A scene registered while its clip is already running is picked up at the matching local
//    time, not from its beginning.
//  - A director destroyed with its scene reads as missing and is looked up again the next frame.
// Nothing is logged for a scene that never loads: its clip simply drives nothing.
#pragma once

#include "core/SceneNames.h"
#include "platform/sequencer/NestedPlayerBehaviour.h"

namespace Velmora {

class TimelinePlayerBehaviour : public Engine::NestedPlayerBehaviour {
public:
    SceneNames sceneName = SceneNames::Story_010_TownSchool;

    bool CanBePlayed() const;
    void SetDirector();

    void PrepareFrame(const Engine::FrameInfo& info) override;
    void ProcessFrame(const Engine::FrameInfo& info, Engine::Object* binding) override;

    // Whether the application is playing. Tools that build and evaluate timelines outside a run (an
    // authoring aid, an inspection command) switch it off, and scene clips then leave scenes alone.
    static bool IsApplicationPlaying() { return applicationPlaying; }
    static void SetApplicationPlaying(bool playing) { applicationPlaying = playing; }

private:
    static inline bool applicationPlaying = true;
};

}  // namespace Velmora
