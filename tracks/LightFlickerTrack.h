// LightFlickerTrack: a track bound to one light whose clips (LightIntensityFlickerAsset) make its
// intensity flicker: intensity = lerp(startIntensity, endIntensity, flicker × curve(t)), the factor
// clamped to 0..1, where flicker is the flicker curve read at the clip's local time modulo the
// curve's period (the time of its last key), so the pattern repeats every period of clip time.
// The flicker factor is taken once per evaluated frame, before the value is written; the value
// written on leaving the clip uses the last frame's factor. With the default flicker curve
// (constant 0) the light stays at startIntensity.
//   {"type": "LightIntensityFlickerAsset", "startIntensity": 0, "endIntensity": 2,
//    "curve": {"constant": [0, 1, 1]}, "flickerCurve": {"keys": [[0, 1], [0.1, 0.2], [0.2, 1]]}}
#pragma once

#include <algorithm>
#include <memory>

#include "platform/anim/AnimationCurve.h"
#include "platform/sequencer/PlayableAsset.h"
#include "platform/sequencer/TrackKind.h"
#include "tracks/ClipCurves.h"
#include "tracks/LightTrack.h"

namespace Velmora::Tracks {

class LightIntensityFlickerAsset : public Engine::PlayableAsset {
public:
    float startIntensity = 0.0f;
    float endIntensity = 0.0f;
    Engine::AnimationCurve curve = EaseInOutCurve();
    Engine::AnimationCurve flickerCurve = ConstantCurve(0.0f);

    float maxIntensity() const { return std::max(startIntensity, endIntensity); }

    std::unique_ptr<Engine::ClipBehaviour> CreateBehaviour(const Engine::BehaviourContext& context) const override;

    template <class V>
    void Visit(V& v) {
        v("startIntensity", startIntensity);
        v("endIntensity", endIntensity);
        v("curve", curve);
        v("flickerCurve", flickerCurve);
    }
};

class LightIntensityFlickerBehaviour : public LightIntensityBehaviour {
public:
    SharedCurve flickerCurve;
    float flicker = 0.0f;  // the flicker factor of the last evaluated frame

    void ProcessFrame(const Engine::FrameInfo& info, Engine::Object* binding) override;
    void Interpolate(float t) override;
};

class LightFlickerTrack : public Engine::TrackKind<Engine::Light, LightIntensityFlickerAsset> {};

}  // namespace Velmora::Tracks
