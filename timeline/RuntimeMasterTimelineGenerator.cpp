/*
 * Builds the timeline that is played from the authored source: a signal track first, then one
 * track for each kept source track. Signals and tracks come from the same kept list, so a source
 * track that is left out also leaves no marker behind. Scene clips carry a scene name instead of a
 * player reference, while audio clips keep theirs.
 */
#include "timeline/RuntimeMasterTimelineGenerator.h"

#include "platform/sequencer/NestedPlayerTrack.h"
#include "timeline/TimelinePlayerAsset.h"
#include "timeline/TimelinePlayerTrack.h"

namespace Velmora {

bool RuntimeMasterTimelineGenerator::GenerateTimeline(const Engine::TimelineAsset* sourceTimeline,
                                                      const Engine::SignalReceiver* signalReceiver,
                                                      std::shared_ptr<Engine::TimelineAsset>& timeline,
                                                      Engine::SignalTrack*& signalTrack) {
    // The out parameters are written only on success, at the end; on this path they keep their old
    // values.
    if (!sourceTimeline) return false;
    const std::vector<KeptTrack> kept = GetKeptTracks(*sourceTimeline);
    const std::vector<double> trackTimes = GetTrackTimes(kept);

    auto generated = std::make_shared<Engine::TimelineAsset>(TIMELINE_NAME);
    Engine::SignalTrack* signals = generated->CreateTrack<Engine::SignalTrack>(SIGNAL_TRACK_NAME);
    GenerateSceneFinishSignals(signalReceiver, *signals, trackTimes);
    GenerateLoadNextSceneSignals(signalReceiver, *signals, trackTimes, sceneLoadTimeOffset);

    for (const KeptTrack& k : kept) {
        if (!k.scene) {
            auto* audio = generated->CreateTrack<Engine::NestedPlayerTrack>(k.track->GetName());
            for (const auto& clip : k.track->GetClips()) CopyNestedPlayerClip(*clip, *audio);
            continue;
        }
        auto* sceneTrack = generated->CreateTrack<TimelinePlayerTrack>(k.track->GetName());
        for (const auto& clip : k.track->GetClips()) {
            auto asset = std::make_shared<TimelinePlayerAsset>();
            asset->SetSceneName(*k.scene);
            sceneTrack->CreateClip(asset, clip->start, clip->duration, clip->displayName);
        }
    }

    timeline = std::move(generated);
    // The generated timeline owns this track, so the raw pointer is valid only while that timeline
    // lives.
    signalTrack = signals;
    return true;
}

}  // namespace Velmora
