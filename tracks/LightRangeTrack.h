// LightRangeTrack: a track bound to one light whose clips (LightRangeAsset) change its range:
// range = lerp(startRange, endRange, rangeCurve(t)), the factor clamped to 0..1, written every
// evaluated frame and on leaving the clip as the family does (TimeBasedBehaviour).
//   {"type": "LightRangeAsset", "startRange": 2, "endRange": 8}
#pragma once

#include <memory>

#include "platform/anim/AnimationCurve.h"
#include "platform/render/Light.h"
#include "platform/sequencer/PlayableAsset.h"
#include "platform/sequencer/TrackKind.h"
#include "tracks/ClipCurves.h"
#include "tracks/FloatFadeBehaviour.h"

namespace Velmora::Tracks {

class LightRangeAsset : public Engine::PlayableAsset {
public:
    float startRange = 0.0f;
    float endRange = 0.0f;
    Engine::AnimationCurve rangeCurve = EaseInOutCurve();

    std::unique_ptr<Engine::ClipBehaviour> CreateBehaviour(const Engine::BehaviourContext& context) const override;

    template <class V>
    void Visit(V& v) {
        v("startRange", startRange);
        v("endRange", endRange);
        v("rangeCurve", rangeCurve);
    }
};

using LightRangeBehaviour = FloatFadeBehaviour<Engine::Light, &Engine::Light::range>;

class LightRangeTrack : public Engine::TrackKind<Engine::Light, LightRangeAsset> {};

}  // namespace Velmora::Tracks
