/*
 * Provides the steps for deriving a playable master timeline from an authored one. A generator
 * picks the tracks with GetKeptTracks, turns them into end times with GetTrackTimes, and hands
 * those times to the two signal functions, which place markers on a signal track. The functions
 * keep no state between calls. The order of the times matters, since the last one gets no load
 * signal.
 */
#include "timeline/MasterTimelineGenerator.h"

#include <algorithm>

#include "platform/base/Log.h"
#include "platform/sequencer/NestedPlayerClip.h"
#include "platform/sequencer/NestedPlayerTrack.h"
#include "platform/sequencer/SignalEmitter.h"
#include "timeline/MasterTimeline.h"

namespace Velmora {

namespace {

// Gives the key, else the name, else a fixed text, so the label in a log message is never empty.
std::string SourceLabel(const Engine::TimelineAsset& source) {
    if (!source.GetKey().empty()) return source.GetKey();
    return source.GetName().empty() ? std::string("(master timeline)") : source.GetName();
}

}  // namespace

std::vector<MasterTimelineGenerator::KeptTrack> MasterTimelineGenerator::GetKeptTracks(
    const Engine::TimelineAsset& sourceTimeline) {
    std::vector<KeptTrack> kept;
    for (const Engine::TrackAsset* track : sourceTimeline.GetOutputTracks()) {
        if (!IsNestedPlayerTrack(*track)) continue;
        if (MasterTimeline::IsAudioTrackName(track->GetName())) {
            // The empty scene is what later keeps the audio track out of the track times.
            kept.push_back({track, std::nullopt});
            continue;
        }
        const std::optional<SceneNames> scene = MasterTimeline::TryParseSceneName(track->GetName());
        if (!scene) {
            Engine::Log::Error(
                "{0}: the track '{1}' is neither \"{2}\" nor the name of a scene; it is left out of the master "
                "timeline",
                SourceLabel(sourceTimeline), track->GetPath(), MasterTimeline::AUDIO_TRACK_NAME);
            continue;
        }
        kept.push_back({track, scene});
    }
    return kept;
}

std::vector<double> MasterTimelineGenerator::GetTrackTimes(const std::vector<KeptTrack>& kept) {
    std::vector<double> times;
    for (const KeptTrack& k : kept)
        if (k.scene) times.push_back(GetTrackTime(*k.track));
    return times;
}

bool MasterTimelineGenerator::IsNestedPlayerTrack(const Engine::TrackAsset& track) {
    return dynamic_cast<const Engine::NestedPlayerTrack*>(&track) != nullptr;
}

double MasterTimelineGenerator::GetTrackTime(const Engine::TrackAsset& track) {
    // Single precision, as the authored times were: a clip end that differs from the running
    // maximum only beyond float precision does not move it.
    float end = 0.f;
    // Starting from 0 gives a track without clips the time 0. Clip order does not matter: ends 9,
    // 12.5 and 11 give 12.5.
    for (const auto& clip : track.GetClips()) end = std::max(end, static_cast<float>(clip->End()));
    // The rounding to float stays in the result: a clip end of 0.1 comes back as about
    // 0.1000000015.
    return static_cast<double>(end);
}

// Unlike the overload for kept tracks, this one does not test for a scene name, so a nested-player
// track that names no scene adds a time too.
std::vector<double> MasterTimelineGenerator::GetTrackTimes(const Engine::TimelineAsset& masterTimeline) {
    std::vector<double> times;
    for (const Engine::TrackAsset* track : masterTimeline.GetOutputTracks()) {
        if (!IsNestedPlayerTrack(*track) || MasterTimeline::IsAudioTrackName(track->GetName())) continue;
        times.push_back(GetTrackTime(*track));
    }
    return times;
}

Engine::SignalAsset* MasterTimelineGenerator::GetSignalAssetFromReceiver(const Engine::SignalReceiver* signalReceiver,
                                                                         std::string_view signalName) {
    // A null receiver ends in the same error as an unknown name; null entries are skipped, and the
    // first match wins.
    if (signalReceiver)
        for (size_t i = 0; i < signalReceiver->Count(); ++i)
            if (Engine::SignalAsset* signal = signalReceiver->GetSignalAssetAtIndex(i);
                signal && signal->GetName() == signalName)
                return signal;
    Engine::Log::Error("Signal asset not found for: {0}", signalName);
    return nullptr;
}

void MasterTimelineGenerator::GenerateSceneFinishSignals(const Engine::SignalReceiver* signalReceiver,
                                                         Engine::SignalTrack& signalTrack,
                                                         const std::vector<double>& signalTimes) {
    Engine::SignalAsset* signal = GetSignalAssetFromReceiver(signalReceiver, MasterTimeline::SCENE_FINISH_SIGNAL_NAME);
    if (!signal) return;
    for (double time : signalTimes) signalTrack.CreateMarker<Engine::SignalEmitter>(time, signal);
}

void MasterTimelineGenerator::GenerateLoadNextSceneSignals(const Engine::SignalReceiver* signalReceiver,
                                                           Engine::SignalTrack& signalTrack,
                                                           const std::vector<double>& signalTimes,
                                                           double sceneLoadTimeOffset) {
    Engine::SignalAsset* signal =
        GetSignalAssetFromReceiver(signalReceiver, MasterTimeline::LOAD_NEXT_SCENE_SIGNAL_NAME);
    if (!signal) return;
    // With times 10, 25 and 40 and an offset of 2, markers go to 8 and 23. Writing i + 1 < size()
    // keeps an empty list from wrapping the unsigned size() - 1.
    for (size_t i = 0; i + 1 < signalTimes.size(); ++i) {
        // A scene shorter than the offset still gets its next scene loaded: a marker before 0 could
        // never be passed, and the cycle would wait for it forever.
        const double time = std::max(0.0, signalTimes[i] - sceneLoadTimeOffset);
        signalTrack.CreateMarker<Engine::SignalEmitter>(time, signal);
    }
}

Engine::ClipInfo* MasterTimelineGenerator::CopyNestedPlayerClip(const Engine::ClipInfo& source,
                                                                Engine::TrackAsset& track) {
    // The copy gets a new asset, so later changes to its settings leave the source clip's asset
    // alone.
    auto copy = std::make_shared<Engine::NestedPlayerClip>();
    // If the source clip yields no nested-player asset, the copy keeps default settings but still
    // takes the timing and name.
    if (const auto* settings = source.GetAsset<Engine::NestedPlayerClip>()) {
        copy->followTimeControls = settings->followTimeControls;
        copy->followParticleSystems = settings->followParticleSystems;
        copy->followTimelinePlayers = settings->followTimelinePlayers;
        copy->sourceGameObject = settings->sourceGameObject;
    }
    return track.CreateClip(copy, source.start, source.duration, source.displayName);
}

}  // namespace Velmora
