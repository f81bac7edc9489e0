// Test track for measuring a scene at film size: a timeline track bound to a scene object whose
// clips move and turn that object, as the effect tracks move their targets (the film-scale episode
// of tools/gen-episode carries hundreds of them). A clip writes, while under the playhead,
//   local position = lerp(startPosition, endPosition, curve(t)),
//   local rotation = Euler(lerp(startEuler, endEuler, curve(t)))
// at the clip's normalised time t (the curve's value clamped to 0..1). When the clip is left it
// writes t = 1 if the player still plays (the playhead moved off it), else its start state unless
// it had reached its very end, like the effect tracks. Nothing is captured or restored.
// A track bound to nothing, or to something that is no scene object or transform, makes its clips
// do nothing.
// Content:
//   {"type": "TestTransformTrack", "name": "Anim_001", "clips": [{"start": 2, "duration": 5,
//     "asset": {"type": "TestTransformClip", "startPosition": [0, 0, 0], "endPosition": [0, 1, 0],
//               "startEuler": [0, 0, 0], "endEuler": [0, 90, 0], "curve": {"easeInOut": [0, 0, 1, 1]}}}]}
#pragma once

#include <memory>

#include "platform/anim/AnimationCurve.h"
#include "platform/math/Vector3.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"
#include "platform/sequencer/ClipBehaviour.h"
#include "platform/sequencer/PlayableAsset.h"
#include "platform/sequencer/TrackAsset.h"

namespace Velmora {

class TestTransformClip : public Engine::PlayableAsset {
public:
    Engine::AnimationCurve curve = Engine::AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
    Engine::Vector3 startPosition;
    Engine::Vector3 endPosition;
    Engine::Vector3 startEuler;
    Engine::Vector3 endEuler;

    std::unique_ptr<Engine::ClipBehaviour> CreateBehaviour(const Engine::BehaviourContext& context) const override;

    template <class V>
    void Visit(V& v) {
        v("curve", curve);
        v("startPosition", startPosition);
        v("endPosition", endPosition);
        v("startEuler", startEuler);
        v("endEuler", endEuler);
    }
};

class TestTransformBehaviour : public Engine::ClipBehaviour {
public:
    Engine::AnimationCurve curve;
    Engine::Vector3 startPosition;
    Engine::Vector3 endPosition;
    Engine::Vector3 startEuler;
    Engine::Vector3 endEuler;

    // binding: the track's transform (see TestTransformTrack::ResolveBinding), or nullptr.
    void ProcessFrame(const Engine::FrameInfo& info, Engine::Object* binding) override;
    void OnLeave(const Engine::FrameInfo& info, bool stillPlaying) override;

    Engine::Transform* Target() const { return target_.Get(); }

private:
    void Apply(float t);
    Engine::Ref<Engine::Transform> target_;  // the last one processed, for the leave
};

class TestTransformTrack : public Engine::TrackAsset {
public:
    bool AcceptsClip(const Engine::PlayableAsset& asset) const override {
        return dynamic_cast<const TestTransformClip*>(&asset) != nullptr;
    }
    // Its clips work on the bound scene object's transform (a bound transform is taken as it is).
    Engine::Object* ResolveBinding(Engine::Object* bound) const override;
};

}  // namespace Velmora
