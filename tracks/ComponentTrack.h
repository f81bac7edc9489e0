// ComponentTrack: a track bound to one component (any that can be switched on and off, so not a
// transform) whose clips (ComponentAsset) keep it enabled while they play: every evaluated frame
// of a clip enables it, and the clip disables it when it stops being evaluated (left, paused or
// stopped), so of two overlapping clips the first to end switches it off.
//   {"type": "ComponentTrack", "name": "Glow", "clips": [{"start": 3, "duration": 5,
//     "asset": {"type": "ComponentAsset"}}]}
#pragma once

#include <memory>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/sequencer/ClipBehaviour.h"
#include "platform/sequencer/PlayableAsset.h"
#include "platform/sequencer/TrackKind.h"

namespace Velmora::Tracks {

class ComponentAsset : public Engine::PlayableAsset {
public:
    std::unique_ptr<Engine::ClipBehaviour> CreateBehaviour(const Engine::BehaviourContext& context) const override;
};

class ComponentBehaviour : public Engine::ClipBehaviour {
public:
    Engine::Ref<Engine::Component> component;

    void ProcessFrame(const Engine::FrameInfo& info, Engine::Object* binding) override;
    void OnLeave(const Engine::FrameInfo& info, bool stillPlaying) override;
};

class ComponentTrack : public Engine::TrackKind<Engine::Component, ComponentAsset> {};

}  // namespace Velmora::Tracks
