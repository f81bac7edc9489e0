// NestedPlayerClip: a clip asset that makes another object follow the clip's time. Its source
// object is an exposed reference (key text with a default object) resolved through the playing
// player's reference table. Three switches say what on the source object follows the clip:
//  - followTimelinePlayers: the timeline player on the source object itself is driven so that its
//    time equals the clip's local time (see NestedPlayerBehaviour);
//  - followParticleSystems: time-controlled particle systems on the object and its children;
//  - followTimeControls: other time-controlled components (ITimeControl) on the object and its
//    children.
// All three are on by default. Content: {"type": "NestedPlayerClip",
//   "sourceGameObject": {"exposedName": "scene"}, "followTimelinePlayers": true,
//   "followParticleSystems": true, "followTimeControls": true}
// (a timeline file cannot name a default object; players fill the key in their reference table).
#pragma once

#include "platform/scene/GameObject.h"
#include "platform/sequencer/ExposedReference.h"
#include "platform/sequencer/PlayableAsset.h"

namespace Engine {

class NestedPlayerClip : public PlayableAsset {
public:
    ExposedReference<GameObject> sourceGameObject;
    bool followTimelinePlayers = true;
    bool followParticleSystems = true;
    bool followTimeControls = true;

    std::unique_ptr<ClipBehaviour> CreateBehaviour(const BehaviourContext& context) const override;

    template <class V>
    void Visit(V& v) {
        v("sourceGameObject", sourceGameObject);
        v("followTimelinePlayers", followTimelinePlayers);
        v("followParticleSystems", followParticleSystems);
        v("followTimeControls", followTimeControls);
    }
};

}  // namespace Engine
