// RuntimeMasterTimelineGenerator: the master timeline of the packaged application, where scenes
// stream in shortly before they play. The result, named "Runtime Timeline":
//   1. "Signal Track": "SceneFinish" at every scene track's end, "LoadNextScene" sceneLoadTimeOffset
//      seconds before every scene track's end but the last;
//   2. in source order, for every nested-player track of the source (muted ones too): the audio
//      track ("Audio_Track" in any letter case) copied clip for clip as a nested-player track, and
//      each scene track as a TimelinePlayerTrack of the same name whose clips (same display name,
//      start and duration) name the scene, so they find its player once it has loaded.
// A nested-player track whose name is neither the audio track's nor exactly a scene's cannot find
// a scene: it is left out with an error and places no signal (see MasterTimelineGenerator).
#pragma once

#include "timeline/MasterTimelineGenerator.h"

namespace Velmora {

class RuntimeMasterTimelineGenerator : public MasterTimelineGenerator {
public:
    static constexpr const char* TIMELINE_NAME = "Runtime Timeline";
    static constexpr const char* SIGNAL_TRACK_NAME = "Signal Track";

    explicit RuntimeMasterTimelineGenerator(double sceneLoadTimeOffset = 2.0)
        : sceneLoadTimeOffset(sceneLoadTimeOffset) {}

    double sceneLoadTimeOffset;

    bool GenerateTimeline(const Engine::TimelineAsset* sourceTimeline, const Engine::SignalReceiver* signalReceiver,
                          std::shared_ptr<Engine::TimelineAsset>& timeline, Engine::SignalTrack*& signalTrack) override;
};

}  // namespace Velmora
