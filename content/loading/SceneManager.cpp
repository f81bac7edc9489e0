#include "content/loading/SceneManager.h"

#include <algorithm>

#include "platform/base/Log.h"

namespace Velmora::SceneManagment {

void SceneManager::LoadSceneAsync(BaseScene* scene, Engine::LoadSceneMode loadMode,
                                  std::function<void(Engine::Scene*)> onFinish) {
    if (!scene) {
        Engine::Log::Error("Trying to load a null scene");
        return;
    }
    Engine::Ref<BaseScene> ref(scene);
    OnLoadStarted.Raise(scene->Name());
    scene->LoadAsync(loadMode, [ref, onFinish = std::move(onFinish)](Engine::Scene* loaded) {
        loadedScenes.push_back(ref);
        if (onFinish) onFinish(loaded);
    });
}

void SceneManager::UnloadSceneAsync(BaseScene* scene, std::function<void()> onFinish) {
    if (!scene) {
        Engine::Log::Error("Trying to unload a null scene");
        return;
    }
    Engine::Ref<BaseScene> ref(scene);
    OnUnloadStarted.Raise(scene->Name());
    scene->UnloadAsync([ref, onFinish = std::move(onFinish)] {
        auto it = std::find(loadedScenes.begin(), loadedScenes.end(), ref);
        if (it != loadedScenes.end()) loadedScenes.erase(it);
        if (onFinish) onFinish();
    });
}

void SceneManager::UnloadAllScenes(std::function<void()> onFinish) {
    const int32_t count = static_cast<int32_t>(loadedScenes.size());
    unloadedScenesCount = 0;
    const uint64_t run = bulkUnload;
    const auto scenes = loadedScenes;  // all are asked before any completes
    // A scene asset that is gone cannot unload; it counts as done before any unload is asked, so
    // that only the last completion finishes, even one delivered inside UnloadAsync.
    for (const Engine::Ref<BaseScene>& scene : scenes)
        if (!scene) ++unloadedScenesCount;
    if (unloadedScenesCount == count) {
        loadedScenes.clear();
        if (onFinish) onFinish();
        return;
    }
    for (const Engine::Ref<BaseScene>& scene : scenes) {
        if (!scene) continue;
        scene->UnloadAsync([count, run, onFinish] {
            if (run != bulkUnload) return;
            if (++unloadedScenesCount == count) {
                loadedScenes.clear();
                if (onFinish) onFinish();
            }
        });
    }
}

void SceneManager::Reset() {
    loadedScenes.clear();
    unloadedScenesCount = 0;
    ++bulkUnload;
}

}  // namespace Velmora::SceneManagment
