/*
 * Filters the source's tracks once and draws both parts of the result from that list: finish
 * signals from the times of every kept track, then clip copies from the unmuted ones.
 */
#include "timeline/EditorMasterTimelineGenerator.h"

#include "platform/sequencer/NestedPlayerTrack.h"

namespace Velmora {

bool EditorMasterTimelineGenerator::GenerateTimeline(const Engine::TimelineAsset* sourceTimeline,
                                                     const Engine::SignalReceiver* signalReceiver,
                                                     std::shared_ptr<Engine::TimelineAsset>& timeline,
                                                     Engine::SignalTrack*& signalTrack) {
    if (!sourceTimeline) return false;

    const std::vector<KeptTrack> kept = GetKeptTracks(*sourceTimeline);

    auto generated = std::make_shared<Engine::TimelineAsset>(TIMELINE_NAME);
    Engine::SignalTrack* signals = generated->CreateTrack<Engine::SignalTrack>(SIGNAL_TRACK_NAME);
    GenerateSceneFinishSignals(signalReceiver, *signals, GetTrackTimes(kept));

    for (const KeptTrack& k : kept) {
        if (k.track->IsEffectivelyMuted()) continue;  // its scene still finishes at its time
        auto* copy = generated->CreateTrack<Engine::NestedPlayerTrack>(k.track->GetName());
        for (const auto& clip : k.track->GetClips()) CopyNestedPlayerClip(*clip, *copy);
    }

    // The outputs are written only here, so a null source leaves the caller's variables untouched.
    // The signal track belongs to the generated timeline, so its raw pointer is good only while
    // that timeline lives.
    timeline = std::move(generated);
    signalTrack = signals;
    return true;
}

}  // namespace Velmora
