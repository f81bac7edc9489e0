#include "timeline/RuntimeMasterTimelineGenerator.h"

#include <optional>

#include "platform/base/Log.h"
#include "platform/sequencer/NestedPlayerTrack.h"
#include "timeline/MasterTimeline.h"
#include "timeline/TimelinePlayerAsset.h"
#include "timeline/TimelinePlayerTrack.h"

namespace Velmora {

namespace {

std::string SourceLabel(const Engine::TimelineAsset& source) {
    if (!source.GetKey().empty()) return source.GetKey();
    return source.GetName().empty() ? std::string("(master timeline)") : source.GetName();
}

}  // namespace

bool RuntimeMasterTimelineGenerator::GenerateTimeline(const Engine::TimelineAsset* sourceTimeline,
                                                      const Engine::SignalReceiver* signalReceiver,
                                                      std::shared_ptr<Engine::TimelineAsset>& timeline,
                                                      Engine::SignalTrack*& signalTrack) {
    if (!sourceTimeline) return false;

    struct Kept {
        const Engine::TrackAsset* track;
        std::optional<SceneNames> scene;  // nothing for the audio track
    };
    std::vector<Kept> kept;
    std::vector<double> trackTimes;
    for (const Engine::TrackAsset* track : sourceTimeline->GetOutputTracks()) {
        if (!IsNestedPlayerTrack(*track)) continue;
        if (MasterTimeline::IsAudioTrackName(track->GetName())) {
            kept.push_back({track, std::nullopt});
            continue;
        }
        const std::optional<SceneNames> scene = MasterTimeline::TryParseSceneName(track->GetName());
        if (!scene) {
            Engine::Log::Error("{0}: the track '{1}' is neither \"{2}\" nor the name of a scene; it is left out of the master timeline",
                               SourceLabel(*sourceTimeline), track->GetPath(), MasterTimeline::AUDIO_TRACK_NAME);
            continue;
        }
        kept.push_back({track, scene});
        trackTimes.push_back(GetTrackTime(*track));
    }

    auto generated = std::make_shared<Engine::TimelineAsset>(TIMELINE_NAME);
    Engine::SignalTrack* signals = generated->CreateTrack<Engine::SignalTrack>(SIGNAL_TRACK_NAME);
    GenerateSceneFinishSignals(signalReceiver, *signals, trackTimes);
    GenerateLoadNextSceneSignals(signalReceiver, *signals, trackTimes, sceneLoadTimeOffset);

    for (const Kept& k : kept) {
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
    signalTrack = signals;
    return true;
}

}  // namespace Velmora
