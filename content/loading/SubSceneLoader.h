// SubSceneLoader: a component of a story scene that loads a further sub-scene additively on its first
// frame and, with linkTimeline, wires the sub-scene's timeline player into the story scene's
// timeline: the last root track of the story timeline whose lower-cased name contains any "_"-part
// of the sub-scene's lower-cased name gets, for each of its nested-player clips, the sub-scene's
// player object under the clip's reference key; the story player's graph is then rebuilt (also when
// no track matches). The sub-scene lives as long as this component: it is unloaded when the
// component is destroyed. Messages:
//   "The provided assetsToLoad is empty"                                     (error, on the first frame)
//   "The subscene <name> in the <story scene> scene, was never loaded"      (error, destroyed before
//                                                                            the load completed)
// The reference has no sub-object of its own, so <name> is the name of the scene it points at.
#pragma once

#include <string>

#include "platform/assets/Addressables.h"
#include "platform/assets/SceneHandle.h"
#include "platform/reflect/AddressableKey.h"
#include "platform/scene/Component.h"

namespace Velmora {

class SubSceneLoader : public Engine::Component {
public:
    static constexpr int LOAD_PRIORITY = 100;

    Engine::AddressableKey assetsToLoad;
    bool linkTimeline = true;
    Engine::SceneLoadHandle sceneLoadedOperation;  // once the load has completed
    Engine::SceneHandle rootScene;
    Engine::SceneHandle loadedScene;

    void Start() override;
    void OnDestroy() override;

    template <class V>
    void Visit(V& v) {
        v("assetsToLoad", assetsToLoad);
        v("linkTimeline", linkTimeline);
    }

private:
    void OnSubSceneLoaded(const Engine::SceneLoadHandle& handle);
    void LinkTimelines(const Engine::SceneLoadHandle& handle);

    bool loadStarted_ = false;
};

}  // namespace Velmora
