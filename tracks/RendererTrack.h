// RendererTrack: a track bound to one renderer, whose clips animate a colour, a float or a texture
// offset in the renderer's override block (see RendererBehaviour.h for what each writes). The five
// clip kinds hold the authored settings and make one behaviour each, sharing their curves with it;
// none of them blends, loops or extrapolates.
//   {"type": "RendererTrack", "name": "Sign", "clips": [{"start": 0, "duration": 4, "asset":
//     {"type": "MaterialFloatAsset", "startValue": 0, "endValue": 10, "valueName": "_Glow"}}]}
// bound in the scene with {"track": "Sign", "value": {"ref": "Town/Sign", "component": "Renderer"}}.
#pragma once

#include <memory>
#include <string>

#include "platform/anim/AnimationCurve.h"
#include "platform/math/Color.h"
#include "platform/math/Vector2.h"
#include "platform/render/Renderer.h"
#include "platform/sequencer/PlayableAsset.h"
#include "platform/sequencer/TrackKind.h"
#include "tracks/ClipCurves.h"

namespace Velmora::Tracks {

class MaterialColorAsset : public Engine::PlayableAsset {
public:
    Engine::AnimationCurve animationCurve = EaseInOutCurve();
    Engine::Color startColor = Engine::Color::Black();
    Engine::Color endColor = Engine::Color::White();
    std::string colorName = "_Color";

    std::unique_ptr<Engine::ClipBehaviour> CreateBehaviour(const Engine::BehaviourContext& context) const override;

    template <class V>
    void Visit(V& v) {
        v("animationCurve", animationCurve);
        v("startColor", startColor);
        v("endColor", endColor);
        v("colorName", colorName);
    }
};

class MaterialColorFlickerAsset : public Engine::PlayableAsset {
public:
    Engine::AnimationCurve flickerCurve = ConstantCurve(0.0f);
    Engine::AnimationCurve curve = EaseInOutCurve();
    Engine::Color startColor = Engine::Color::White();
    Engine::Color endColor = Engine::Color::Black();
    std::string colorName = "_Color";

    std::unique_ptr<Engine::ClipBehaviour> CreateBehaviour(const Engine::BehaviourContext& context) const override;

    template <class V>
    void Visit(V& v) {
        v("flickerCurve", flickerCurve);
        v("curve", curve);
        v("startColor", startColor);
        v("endColor", endColor);
        v("colorName", colorName);
    }
};

class MaterialFloatAsset : public Engine::PlayableAsset {
public:
    float startValue = 0.0f;
    float endValue = 1.0f;
    Engine::AnimationCurve animationCurve = EaseInOutCurve();
    std::string valueName = "_Value";

    std::unique_ptr<Engine::ClipBehaviour> CreateBehaviour(const Engine::BehaviourContext& context) const override;

    template <class V>
    void Visit(V& v) {
        v("startValue", startValue);
        v("endValue", endValue);
        v("animationCurve", animationCurve);
        v("valueName", valueName);
    }
};

class MaterialFloatFlickerAsset : public Engine::PlayableAsset {
public:
    float startValue = 0.0f;
    float endValue = 1.0f;
    Engine::AnimationCurve animationCurve = EaseInOutCurve();
    Engine::AnimationCurve flickerCurve = ConstantCurve(0.0f);
    std::string valueName = "_Value";

    std::unique_ptr<Engine::ClipBehaviour> CreateBehaviour(const Engine::BehaviourContext& context) const override;

    template <class V>
    void Visit(V& v) {
        v("startValue", startValue);
        v("endValue", endValue);
        v("animationCurve", animationCurve);
        v("flickerCurve", flickerCurve);
        v("valueName", valueName);
    }
};

class MaterialTextureOffsetAsset : public Engine::PlayableAsset {
public:
    Engine::Vector2 startValue{0.0f, 0.0f};
    Engine::Vector2 endValue{1.0f, 1.0f};
    Engine::AnimationCurve animationCurve = EaseInOutCurve();
    std::string textureName = "_Value";

    std::unique_ptr<Engine::ClipBehaviour> CreateBehaviour(const Engine::BehaviourContext& context) const override;

    template <class V>
    void Visit(V& v) {
        v("startValue", startValue);
        v("endValue", endValue);
        v("animationCurve", animationCurve);
        v("textureName", textureName);
    }
};

class RendererTrack
    : public Engine::TrackKind<Engine::Renderer, MaterialColorAsset, MaterialFloatAsset, MaterialColorFlickerAsset,
                               MaterialFloatFlickerAsset, MaterialTextureOffsetAsset> {};

}  // namespace Velmora::Tracks
