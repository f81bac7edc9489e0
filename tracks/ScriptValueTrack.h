// ScriptValueTrack: a track bound to one ScriptValueReceiver whose clips (ScriptValueAsset) write
// its Value = curve(t) at the clip's normalised time t, not clamped, every evaluated frame and on
// leaving the clip as the family does (TimeBasedBehaviour).
//   {"type": "ScriptValueAsset", "curve": {"linear": [0, 0, 1, 2]}}
#pragma once

#include <memory>

#include "platform/anim/AnimationCurve.h"
#include "platform/scene/Ref.h"
#include "platform/sequencer/PlayableAsset.h"
#include "platform/sequencer/TrackKind.h"
#include "tracks/ClipCurves.h"
#include "tracks/ScriptValueReceiver.h"
#include "tracks/TimeBasedBehaviour.h"

namespace Velmora::Tracks {

class ScriptValueAsset : public Engine::PlayableAsset {
public:
    Engine::AnimationCurve curve = EaseInOutCurve();

    std::unique_ptr<Engine::ClipBehaviour> CreateBehaviour(const Engine::BehaviourContext& context) const override;

    template <class V>
    void Visit(V& v) {
        v("curve", curve);
    }
};

class ScriptValueBehaviour : public TimeBasedBehaviour {
public:
    SharedCurve curve;
    Engine::Ref<ScriptValueReceiver> receiver;

    void Interpolate(float t) override;

protected:
    void BindTarget(Engine::Object* binding) override;
};

class ScriptValueTrack : public Engine::TrackKind<ScriptValueReceiver, ScriptValueAsset> {};

}  // namespace Velmora::Tracks
