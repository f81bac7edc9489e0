// LightTrack: a track bound to one light whose clips (LightIntensityAsset) fade its intensity:
// intensity = lerp(startIntensity, endIntensity, curve(t)), the factor clamped to 0..1, written
// every evaluated frame and on leaving the clip as the family does (TimeBasedBehaviour). A binding
// that is not a light leaves the clips writing nothing.
//   {"type": "LightTrack", "name": "Lamp", "clips": [{"start": 2, "duration": 4, "asset":
//     {"type": "LightIntensityAsset", "startIntensity": 0, "endIntensity": 3}}]}
#pragma once

#include <algorithm>
#include <memory>

#include "platform/anim/AnimationCurve.h"
#include "platform/render/Light.h"
#include "platform/sequencer/PlayableAsset.h"
#include "platform/sequencer/TrackKind.h"
#include "tracks/ClipCurves.h"
#include "tracks/FloatFadeBehaviour.h"

namespace Velmora::Tracks {

class LightIntensityAsset : public Engine::PlayableAsset {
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

using LightIntensityBehaviour = FloatFadeBehaviour<Engine::Light, &Engine::Light::intensity>;

class LightTrack : public Engine::TrackKind<Engine::Light, LightIntensityAsset> {};

}  // namespace Velmora::Tracks
