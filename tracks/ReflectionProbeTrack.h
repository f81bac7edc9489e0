// ReflectionProbeTrack: a track bound to one reflection probe whose clips (ReflectionProbeAsset)
// fade its intensity: intensity = lerp(startIntensity, endIntensity, curve(t)), the factor clamped
// to 0..1, written every evaluated frame and on leaving the clip as the family does.
//   {"type": "ReflectionProbeAsset", "startIntensity": 1, "endIntensity": 0.2}
#pragma once

#include <algorithm>
#include <memory>

#include "platform/anim/AnimationCurve.h"
#include "platform/render/ReflectionProbe.h"
#include "platform/sequencer/PlayableAsset.h"
#include "platform/sequencer/TrackKind.h"
#include "tracks/ClipCurves.h"
#include "tracks/FloatFadeBehaviour.h"

namespace Velmora::Tracks {

class ReflectionProbeAsset : public Engine::PlayableAsset {
public:
    float startIntensity = 0.0f;
    float endIntensity = 0.0f;
    Engine::AnimationCurve curve = EaseInOutCurve();

    float maxIntensity() const { return std::max(startIntensity, endIntensity); }

    std::unique_ptr<Engine::ClipBehaviour> CreateBehaviour(const Engine::BehaviourContext& context) const override;

    template <class V>
    void Visit(V& v) {
        v("startIntensity", startIntensity);
        v("endIntensity", endIntensity);
        v("curve", curve);
    }
};

using ReflectionProbeBehaviour = FloatFadeBehaviour<Engine::ReflectionProbe, &Engine::ReflectionProbe::intensity>;

class ReflectionProbeTrack : public Engine::TrackKind<Engine::ReflectionProbe, ReflectionProbeAsset> {};

}  // namespace Velmora::Tracks
