// EditorMasterTimelineGenerator: the master timeline of the authoring run, where every scene is
// already open. The result, named "Editor Timeline":
//   1. "Signal Track": "SceneFinish" at every track time of the source (muted tracks count); no
//      "LoadNextScene", nothing is streamed;
//   2. in source order, every nested-player track that is not muted (the audio track included),
//      copied clip for clip as a nested-player track of the same name. MasterTimeline::
//      FillTimelineReferences then points the scene clips at the open scenes' players.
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
