// SceneManager: loads and unloads story scenes through their BaseScene and keeps the list of the
// scenes it has loaded, in load order, so that a jump or the return to the menu can unload them all
// at once. UnloadAllScenes asks every listed scene to unload at the same time and calls onFinish
// once, when the last one has completed (at once when none is listed). Scenes whose load is still
// under way are waited for and unloaded with the others, so that none arrives after everything was
// unloaded. Main thread only.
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
    // Scenes whose load was asked for and has not completed yet.
    static const std::vector<Engine::Ref<BaseScene>>& PendingLoads() { return pendingLoads; }
    static int32_t UnloadedScenesCount() { return unloadedScenesCount; }
    // For reports: a load or an unload has been asked of a scene (by name).
    static inline Engine::Event<const std::string&> OnLoadStarted;
    static inline Engine::Event<const std::string&> OnUnloadStarted;
    // Forgets every scene (tests, a new run).
    static void Reset();

private:
    static void UnloadListedScenes(std::function<void()> onFinish);
    // A load that the scene refused because it is loaded already never completes: only the others
    // are waited for.
    static bool AwaitingLoads();
    // A scene that has unloaded has no refused load left to wait for.
    static void ForgetRefusedLoads(const Engine::Ref<BaseScene>& scene);

    static inline std::vector<Engine::Ref<BaseScene>> loadedScenes;
    static inline std::vector<Engine::Ref<BaseScene>> pendingLoads;
    // UnloadAllScenes requests that wait for the pending loads.
    static inline std::vector<std::function<void()>> waitingForLoads;
    static inline int32_t unloadedScenesCount = 0;
    // Bumped by Reset, so completions of unloads asked before it are ignored.
    static inline uint64_t bulkUnload = 0;
};

}  // namespace Velmora::SceneManagment
