// EditorMasterTimelineGenerator: the master timeline of the authoring run, where every scene is
// already open. The result, named "Editor Timeline":
//   1. "Signal Track": "SceneFinish" at the end of every scene track of the source (muted ones
//      count); no "LoadNextScene", nothing is streamed;
//   2. in source order, every scene track and the audio track that are not muted, copied clip for
//      clip as nested-player tracks of the same name. MasterTimeline::FillTimelineReferences then
//      points the scene clips at the open scenes' players.
// As in the build, a nested-player track that names no scene is left out with an error and places
// no signal (see MasterTimelineGenerator).
#pragma once

#include "timeline/MasterTimelineGenerator.h"

namespace Velmora {

class EditorMasterTimelineGenerator : public MasterTimelineGenerator {
public:
    static constexpr const char* TIMELINE_NAME = "Editor Timeline";
    static constexpr const char* SIGNAL_TRACK_NAME = "Signal Track";

    bool GenerateTimeline(const Engine::TimelineAsset* sourceTimeline, const Engine::SignalReceiver* signalReceiver,
                          std::shared_ptr<Engine::TimelineAsset>& timeline, Engine::SignalTrack*& signalTrack) override;
};

}  // namespace Velmora
