// MasterTimelineCheck: what the master timeline's authored (source) timeline must hold for the
// episode to play, beyond what its file alone can tell:
//  - each story scene on one track only (a scene on two tracks gets two finish signals and two
//    places in the scene order, and is misplayed);
//  - at least one track named after a story scene, and, with the episode data beside it, at least
//    one of those scenes with a scene description (else the episode order is empty and the run
//    would wait for ever with nothing to play).
// Messages name the timeline's file (or the episode data's) and the JSON pointer. `velmora check`
// applies it all to every scene that has a MasterTimeline (a rule registered with the content
// check). Runs check the scene tracks when they generate the played timeline from the source (that
// there is nothing to play, they report as the episode fails to start).
#pragma once

#include <map>
#include <string>

#include "core/SceneNames.h"

namespace Engine {
class ContentDiagnostics;
class TimelineAsset;
}  // namespace Engine

namespace Velmora {

class EpisodeData;

// Each scene on one track; gives the scenes placed, each with the JSON pointer of its (first) track.
std::map<SceneNames, std::string> CheckSceneTracks(const Engine::TimelineAsset& source,
                                                   Engine::ContentDiagnostics& diagnostics);
// All of it; episode may be null (then only the timeline is checked).
void CheckMasterTimeline(const Engine::TimelineAsset& source, const EpisodeData* episode,
                         Engine::ContentDiagnostics& diagnostics);

}  // namespace Velmora
