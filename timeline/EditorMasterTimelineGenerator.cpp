#include "timeline/EditorMasterTimelineGenerator.h"

#include "platform/sequencer/NestedPlayerTrack.h"

namespace Velmora {

bool EditorMasterTimelineGenerator::GenerateTimeline(const Engine::TimelineAsset* sourceTimeline,
                                                     const Engine::SignalReceiver* signalReceiver,
                                                     std::shared_ptr<Engine::TimelineAsset>& timeline,
                                                     Engine::SignalTrack*& signalTrack) {
    if (!sourceTimeline) return false;

    auto generated = std::make_shared<Engine::TimelineAsset>(TIMELINE_NAME);
    Engine::SignalTrack* signals = generated->CreateTrack<Engine::SignalTrack>(SIGNAL_TRACK_NAME);
    GenerateSceneFinishSignals(signalReceiver, *signals, GetTrackTimes(*sourceTimeline));

    for (const Engine::TrackAsset* track : sourceTimeline->GetOutputTracks()) {
        if (!IsNestedPlayerTrack(*track) || track->IsEffectivelyMuted()) continue;
        auto* copy = generated->CreateTrack<Engine::NestedPlayerTrack>(track->GetName());
        for (const auto& clip : track->GetClips()) CopyNestedPlayerClip(*clip, *copy);
    }

    timeline = std::move(generated);
    signalTrack = signals;
    return true;
}

}  // namespace Velmora
