// SceneManager: loads and unloads story scenes through their BaseScene and keeps the list of the
// scenes it has loaded, in load order, so that a jump or the return to the menu can unload them all
// at once. UnloadAllScenes asks every listed scene to unload at the same time and calls onFinish
// once, when the last one has completed (at once when none is listed). Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "content/loading/BaseScene.h"
#include "platform/base/Event.h"
#include "platform/scene/Ref.h"

namespace Velmora::SceneManagment {

class SceneManager {
public:
    SceneManager() = delete;

    static void LoadSceneAsync(BaseScene* scene, Engine::LoadSceneMode loadMode,
                               std::function<void(Engine::Scene*)> onFinish);
    static void UnloadSceneAsync(BaseScene* scene, std::function<void()> onFinish);
    static void UnloadAllScenes(std::function<void()> onFinish);

    static const std::vector<Engine::Ref<BaseScene>>& LoadedScenes() { return loadedScenes; }
    static int32_t UnloadedScenesCount() { return unloadedScenesCount; }
    // For reports: a load or an unload has been asked of a scene (by name).
    static inline Engine::Event<const std::string&> OnLoadStarted;
    static inline Engine::Event<const std::string&> OnUnloadStarted;
    // Forgets every scene (tests, a new run).
    static void Reset();

private:
    static inline std::vector<Engine::Ref<BaseScene>> loadedScenes;
    static inline int32_t unloadedScenesCount = 0;
    // Bumped by Reset, so completions of unloads asked before it are ignored.
    static inline uint64_t bulkUnload = 0;
};

}  // namespace Velmora::SceneManagment
