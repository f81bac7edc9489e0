// ParentTrack: a track bound to a scene object whose clips animate one shader value on every
// renderer in the object and its children at once (ParentRendererBehaviour.h), or, with the group
// clip (RendererGroup::ParentMaterialGroupAsset), colour and intensity per renderer. The five value
// clip kinds declare no clip capabilities. The float flicker clip is the one whose flicker curve
// defaults to constant 1 (the colour flicker clips default to constant 0).
//   {"type": "ParentTrack", "name": "House", "clips": [{"start": 0, "duration": 5, "asset":
//     {"type": "ParentMaterialColorAsset", "startColor": "#000000", "endColor": "#FFD080"}}]}
// bound in the scene with {"track": "House", "value": {"ref": "Town/House"}}.
#pragma once

#include <memory>
#include <string>

#include "platform/anim/AnimationCurve.h"
#include "platform/math/Color.h"
#include "platform/math/Vector2.h"
#include "platform/scene/GameObject.h"
#include "platform/sequencer/PlayableAsset.h"
#include "platform/sequencer/TrackKind.h"
#include "tracks/ClipCurves.h"
#include "tracks/RendererGroup/ParentMaterialGroupAsset.h"

namespace Velmora::Tracks {

class ParentMaterialColorAsset : public Engine::PlayableAsset {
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

class ParentMaterialColorFlickerAsset : public Engine::PlayableAsset {
public:
    Engine::AnimationCurve animationCurve = EaseInOutCurve();
    Engine::AnimationCurve flickerCurve = ConstantCurve(0.0f);
    Engine::Color startColor = Engine::Color::Black();
    Engine::Color endColor = Engine::Color::White();
    std::string colorName = "_Color";

    std::unique_ptr<Engine::ClipBehaviour> CreateBehaviour(const Engine::BehaviourContext& context) const override;

    template <class V>
    void Visit(V& v) {
        v("animationCurve", animationCurve);
        v("flickerCurve", flickerCurve);
        v("startColor", startColor);
        v("endColor", endColor);
        v("colorName", colorName);
    }
};

class ParentMaterialFloatAsset : public Engine::PlayableAsset {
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

class ParentMaterialFloatFlickerAsset : public Engine::PlayableAsset {
public:
    float startValue = 0.0f;
    float endValue = 1.0f;
    Engine::AnimationCurve animationCurve = EaseInOutCurve();
    Engine::AnimationCurve flickerCurve = ConstantCurve(1.0f);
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

class ParentMaterialTextureOffsetAsset : public Engine::PlayableAsset {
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

class ParentTrack
    : public Engine::TrackKind<Engine::GameObject, ParentMaterialColorAsset, ParentMaterialColorFlickerAsset,
                               ParentMaterialFloatAsset, ParentMaterialFloatFlickerAsset,
                               ParentMaterialTextureOffsetAsset, RendererGroup::ParentMaterialGroupAsset> {};

}  // namespace Velmora::Tracks
