// TimelinePlayerAsset: the clip asset of a scene clip on the master timeline. It names its scene;
// the clip's behaviour (TimelinePlayerBehaviour) finds that scene's own timeline player once the
// scene has been loaded and recorded, and plays it in step with the clip.
//   {"type": "TimelinePlayerAsset", "sceneName": "Story_010_TownSchool"}
#pragma once

#include <memory>

#include "core/SceneNames.h"
#include "platform/sequencer/PlayableAsset.h"

namespace Velmora {

class TimelinePlayerAsset : public Engine::PlayableAsset {
public:
    SceneNames sceneName = SceneNames::Story_010_TownSchool;

    SceneNames SceneName() const { return sceneName; }
    void SetSceneName(SceneNames value) { sceneName = value; }

    std::unique_ptr<Engine::ClipBehaviour> CreateBehaviour(const Engine::BehaviourContext& context) const override;

    template <class V>
    void Visit(V& v) {
        v("sceneName", sceneName);
    }
};

}  // namespace Velmora
