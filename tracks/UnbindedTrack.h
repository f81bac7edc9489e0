// UnbindedTrack: a track bound to nothing whose clips change rendering settings of the whole run.
//  - PixelLightCountAsset: every evaluated frame, the quality settings' per-pixel light count
//    becomes pixelLightCount; a frame that finds it set already logs the warning "Pixel light count
//    is already set to {0}".
//  - PixelDensityAsset: every evaluated frame where the headset's eye-texture resolution scale
//    differs from pixelDensity, the scale is set to pixelDensity clamped to 0..1 (so a density
//    above 1 is set again on every frame).
//  - FixedFoveatedRenderingAsset: every evaluated frame, where the headset supports fixed foveated
//    rendering and its level differs, the level becomes `level`.
//  - ShaderGlobalFloatFeederAsset: the global shader float variableName = curve(t) at the clip's
//    normalised time t, every evaluated frame and on leaving the clip as the family does; its
//    behaviour is a copy of the authored `template`.
// The first three act on each evaluated frame only and write nothing when their clip is left.
//   {"type": "UnbindedTrack", "name": "Quality", "clips": [{"start": 0, "duration": 0.01,
//     "asset": {"type": "PixelLightCountAsset", "pixelLightCount": 0}}]}
#pragma once

#include <memory>
#include <string>

#include "platform/anim/AnimationCurve.h"
#include "platform/headset/FoveationLevel.h"
#include "platform/sequencer/ClipBehaviour.h"
#include "platform/sequencer/PlayableAsset.h"
#include "platform/sequencer/TrackKind.h"
#include "tracks/ClipCurves.h"
#include "tracks/TimeBasedBehaviour.h"

namespace Velmora::Tracks {

class PixelLightCountBehaviour : public Engine::ClipBehaviour {
public:
    int pixelLightCount = 1;

    void ProcessFrame(const Engine::FrameInfo& info, Engine::Object* binding) override;
};

class PixelLightCountAsset : public Engine::PlayableAsset {
public:
    int pixelLightCount = 1;

    std::unique_ptr<Engine::ClipBehaviour> CreateBehaviour(const Engine::BehaviourContext& context) const override;

    template <class V>
    void Visit(V& v) {
        v("pixelLightCount", pixelLightCount);
    }
};

class PixelDensityBehaviour : public Engine::ClipBehaviour {
public:
    float PixelDensity = 1.0f;

    void ProcessFrame(const Engine::FrameInfo& info, Engine::Object* binding) override;
};

class PixelDensityAsset : public Engine::PlayableAsset {
public:
    float pixelDensity = 1.0f;

    std::unique_ptr<Engine::ClipBehaviour> CreateBehaviour(const Engine::BehaviourContext& context) const override;

    template <class V>
    void Visit(V& v) {
        v("pixelDensity", pixelDensity);
    }
};

class FixedFoveatedRenderingBehaviour : public Engine::ClipBehaviour {
public:
    Engine::FoveationLevel Level = Engine::FoveationLevel::Off;

    void ProcessFrame(const Engine::FrameInfo& info, Engine::Object* binding) override;
};

class FixedFoveatedRenderingAsset : public Engine::PlayableAsset {
public:
    Engine::FoveationLevel level = Engine::FoveationLevel::Off;

    std::unique_ptr<Engine::ClipBehaviour> CreateBehaviour(const Engine::BehaviourContext& context) const override;

    template <class V>
    void Visit(V& v) {
        v("level", level);
    }
};

// Authored as the feeder clip's template, and copied into every clip of it.
class ShaderGlobalFloatFeederBehaviour : public TimeBasedBehaviour {
public:
    std::string variableName = "_Variable";
    Engine::AnimationCurve curve = EaseInOutCurve();
    int variableID = -1;

    void OnGraphStart() override;
    void Interpolate(float t) override;

    template <class V>
    void Visit(V& v) {
        v("variableName", variableName);
        v("curve", curve);
    }
};

class ShaderGlobalFloatFeederAsset : public Engine::PlayableAsset {
public:
    ShaderGlobalFloatFeederBehaviour templateBehaviour;

    std::unique_ptr<Engine::ClipBehaviour> CreateBehaviour(const Engine::BehaviourContext& context) const override;

    template <class V>
    void Visit(V& v) {
        v("template", templateBehaviour);
    }
};

class UnbindedTrack : public Engine::TrackKind<void, PixelLightCountAsset, ShaderGlobalFloatFeederAsset,
                                               PixelDensityAsset, FixedFoveatedRenderingAsset> {};

}  // namespace Velmora::Tracks
