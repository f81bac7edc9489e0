// MasterTimelineEvents: turns the master timeline's signals into events of the application hub.
// The master signal receiver's authored reactions call these by name: "SceneFinish" →
// OnSceneFinish, "ChapterFinish" → OnChapterFinish, "LoadNextScene" → LoadNextScene. Each raises
// its ApplicationEvents event once per call (nothing happens when nobody listens).
#pragma once

#include "platform/scene/Component.h"

namespace Velmora {

class MasterTimelineEvents : public Engine::Component {
public:
    void OnSceneFinish();
    void OnChapterFinish();
    void LoadNextScene();
};

}  // namespace Velmora
