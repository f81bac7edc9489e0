// FloatFadeBehaviour: the clip behaviour of the tracks that fade one float of one bound component
// (a light's intensity or range, a reflection probe's intensity): value = lerp(startValue,
// endValue, curve(t)), the factor clamped to 0..1, written every evaluated frame and on leaving the
// clip as the family does (TimeBasedBehaviour). The component is the track's bound object, taken
// while none is cached; a binding of another kind leaves the clip writing nothing.
#pragma once

#include <memory>

#include "platform/anim/AnimationCurve.h"
#include "platform/math/Mathf.h"
#include "platform/scene/Ref.h"
#include "platform/sequencer/PlayableAsset.h"
#include "tracks/ClipCurves.h"
#include "tracks/TimeBasedBehaviour.h"

namespace Velmora::Tracks {

// Caches the bound object as a T while none is cached.
template <class T>
void BindOnce(Engine::Ref<T>& target, Engine::Object* binding) {
    if (target) return;
    if (auto* bound = dynamic_cast<T*>(binding)) target = bound;
}

template <class T, float T::*Field>
class FloatFadeBehaviour : public TimeBasedBehaviour {
public:
    float startValue = 0.0f;
    float endValue = 0.0f;
    SharedCurve curve;
    Engine::Ref<T> target;

    void Interpolate(float t) override { Write(Evaluate(curve, t)); }

protected:
    // lerp(startValue, endValue, factor) into the bound component, when there is one.
    void Write(float factor) {
        if (T* bound = target.Get()) bound->*Field = Engine::Mathf::Lerp(startValue, endValue, factor);
    }
    void BindTarget(Engine::Object* binding) override { BindOnce(target, binding); }
};

// The behaviour B (a FloatFadeBehaviour) of a fade clip asset, with the asset's start and end and
// its curve shared.
template <class B>
std::unique_ptr<B> MakeFade(const Engine::BehaviourContext& context, const Engine::PlayableAsset& asset, float start,
                            float end, const Engine::AnimationCurve& curve) {
    auto behaviour = std::make_unique<B>();
    behaviour->startValue = start;
    behaviour->endValue = end;
    behaviour->curve = ShareCurve(context, asset, curve);
    return behaviour;
}

}  // namespace Velmora::Tracks
