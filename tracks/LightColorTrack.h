// LightColorTrack: a track bound to one light whose clips (LightColorAsset) colour it from an
// authored gradient: colour = gradient(t) at the clip's normalised time t, written every evaluated
// frame and on leaving the clip as the family does (TimeBasedBehaviour). The behaviour shares the
// clip's gradient.
//   {"type": "LightColorAsset", "gradient": {"colors": [[0, "#FF0000"], [1, "#0000FF"]]}}
#pragma once

#include <memory>

#include "platform/anim/Gradient.h"
#include "platform/render/Light.h"
#include "platform/scene/Ref.h"
#include "platform/sequencer/PlayableAsset.h"
#include "platform/sequencer/TrackKind.h"
#include "tracks/TimeBasedBehaviour.h"

namespace Velmora::Tracks {

class LightColorAsset : public Engine::PlayableAsset {
public:
    Engine::Gradient gradient;

    std::unique_ptr<Engine::ClipBehaviour> CreateBehaviour(const Engine::BehaviourContext& context) const override;

    template <class V>
    void Visit(V& v) {
        v("gradient", gradient);
    }
};

class LightColorBehaviour : public TimeBasedBehaviour {
public:
    std::shared_ptr<const Engine::Gradient> gradient;
    Engine::Ref<Engine::Light> light;

    void Interpolate(float t) override;

protected:
    void BindTarget(Engine::Object* binding) override;
};

class LightColorTrack : public Engine::TrackKind<Engine::Light, LightColorAsset> {};

}  // namespace Velmora::Tracks
