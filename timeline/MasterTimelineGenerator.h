// MasterTimelineGenerator: the steps both master-timeline generators share.
//  - Track times: one per nested-player track of the source other than the audio track (muted ones
//    and ones inside groups included), in the source's track order, which is story order: the end
//    of the track's last-ending clip, compared in single precision; 0 for a track without clips.
//  - "SceneFinish" at every track time; "LoadNextScene" at every track time but the last, a given
//    offset earlier (never before 0, so that it still fires when playback starts at 0).
//  - Signals are the receiver's own assets, found by exact name; a missing one is logged as
//    "Signal asset not found for: NAME" and that kind of signal is not placed.
//  - Copying a nested-player clip keeps its display name, start, duration, the three follow
//    switches and the source-object reference (key and default object); the rest keeps defaults.
//  - Both generators keep the same source tracks: the nested-player tracks that are the audio track
//    or name a scene exactly. One that names neither cannot stand for a scene: it is left out, with
//    an error naming the source and the track, and places no signal (a stray "SceneFinish" would
//    end the current scene early). Generation still succeeds.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "core/SceneNames.h"
#include "platform/sequencer/ClipInfo.h"
#include "platform/sequencer/SignalAsset.h"
#include "platform/sequencer/TrackAsset.h"
#include "timeline/ITimelineGenerator.h"

namespace Velmora {

class MasterTimelineGenerator : public ITimelineGenerator {
public:
    // A source track that the generated timeline keeps.
    struct KeptTrack {
        const Engine::TrackAsset* track;
        std::optional<SceneNames> scene;  // nothing for the audio track
    };
    // The source's nested-player tracks in track order (groups included) that are the audio track or
    // a scene's; the others are reported and left out.
    static std::vector<KeptTrack> GetKeptTracks(const Engine::TimelineAsset& sourceTimeline);
    // The track times of the kept scene tracks, in order.
    static std::vector<double> GetTrackTimes(const std::vector<KeptTrack>& kept);
    static std::vector<double> GetTrackTimes(const Engine::TimelineAsset& masterTimeline);
    // The time at which one track's last clip ends (single-precision comparison, as a double).
    static double GetTrackTime(const Engine::TrackAsset& track);
    static void GenerateSceneFinishSignals(const Engine::SignalReceiver* signalReceiver,
                                           Engine::SignalTrack& signalTrack, const std::vector<double>& signalTimes);
    static void GenerateLoadNextSceneSignals(const Engine::SignalReceiver* signalReceiver,
                                             Engine::SignalTrack& signalTrack, const std::vector<double>& signalTimes,
                                             double sceneLoadTimeOffset);
    static Engine::SignalAsset* GetSignalAssetFromReceiver(const Engine::SignalReceiver* signalReceiver,
                                                           std::string_view signalName);
    // A copy of a nested-player clip at the end of the track (a nested-player track).
    static Engine::ClipInfo* CopyNestedPlayerClip(const Engine::ClipInfo& source, Engine::TrackAsset& track);
    // Nested-player tracks count for generation; other track kinds are ignored.
    static bool IsNestedPlayerTrack(const Engine::TrackAsset& track);
};

}  // namespace Velmora
