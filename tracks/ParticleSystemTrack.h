// ParticleSystemTrack: a track bound to one particle system whose clips (ParticleSystemBurstAsset)
// emit bursts: n = lerp(initialEmissionValue, endEmissionValue, animationCurve(t)) particles at
// once, truncated toward zero, on every evaluated frame of the clip and once more on leaving it;
// with emitOneTime only once, until the playhead goes back (t lower than the last t), which arms
// the clip again.
//   {"type": "ParticleSystemBurstAsset", "initialEmissionValue": 20, "endEmissionValue": 20,
//    "emitOneTime": true}
#pragma once

#include <memory>

#include "platform/anim/AnimationCurve.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/scene/Ref.h"
#include "platform/sequencer/PlayableAsset.h"
#include "platform/sequencer/TrackKind.h"
#include "tracks/ClipCurves.h"
#include "tracks/TimeBasedBehaviour.h"

namespace Velmora::Tracks {

class ParticleSystemBurstAsset : public Engine::PlayableAsset {
public:
    int initialEmissionValue = 0;
    int endEmissionValue = 0;
    Engine::AnimationCurve animationCurve = ConstantCurve(1.0f);
    bool emitOneTime = false;

    std::unique_ptr<Engine::ClipBehaviour> CreateBehaviour(const Engine::BehaviourContext& context) const override;

    template <class V>
    void Visit(V& v) {
        v("initialEmissionValue", initialEmissionValue);
        v("endEmissionValue", endEmissionValue);
        v("animationCurve", animationCurve);
        v("emitOneTime", emitOneTime);
    }
};

class ParticleSystemBurstBehaviour : public TimeBasedBehaviour {
public:
    int initialEmissionValue = 0;
    int endEmissionValue = 0;
    SharedCurve animationCurve;
    bool emitOneTime = false;
    Engine::Ref<Engine::ParticleSystem> particle;
    bool hasEmited = false;
    float lastT = 0.0f;

    void Interpolate(float t) override;

protected:
    void BindTarget(Engine::Object* binding) override;
};

class ParticleSystemTrack : public Engine::TrackKind<Engine::ParticleSystem, ParticleSystemBurstAsset> {};

}  // namespace Velmora::Tracks
