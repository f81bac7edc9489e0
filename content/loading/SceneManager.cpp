/*
 * Keeps two shared static lists, scenes still loading and scenes loaded, and moves a scene from
 * the first to the second when its load completes. A request to unload everything runs at once
 * unless a pending load still has to arrive; otherwise its callback is parked, and the completion
 * that leaves nothing awaited starts one bulk unload for all parked callbacks. A completion may be
 * delivered inside the call that asked for it, so the pending entry and the counters are set
 * before the scenes are asked.
 */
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
    pendingLoads.push_back(ref);
    scene->LoadAsync(loadMode, [ref, onFinish = std::move(onFinish)](Engine::Scene* loaded) {
        if (auto it = std::find(pendingLoads.begin(), pendingLoads.end(), ref); it != pendingLoads.end())
            pendingLoads.erase(it);
        loadedScenes.push_back(ref);
        // Runs before the check below, so a load of another scene started by onFinish is already
        // pending and keeps the parked unloads waiting.
        if (onFinish) onFinish(loaded);
        if (!waitingForLoads.empty() && !AwaitingLoads()) {
            // Emptied before the unload starts, so a request parked while these callbacks run
            // stays for a later round.
            auto waiting = std::move(waitingForLoads);
            waitingForLoads.clear();
            UnloadListedScenes([waiting = std::move(waiting)] {
                for (const auto& done : waiting)
                    if (done) done();
            });
        }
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
        ForgetRefusedLoads(ref);
        if (onFinish) onFinish();
    });
}

void SceneManager::ForgetRefusedLoads(const Engine::Ref<BaseScene>& scene) { std::erase(pendingLoads, scene); }

// A pending scene that is also in loadedScenes does not count: with A loaded and asked for again,
// both lists hold A and the result is false.
bool SceneManager::AwaitingLoads() {
    for (const Engine::Ref<BaseScene>& pending : pendingLoads)
        if (pending && std::find(loadedScenes.begin(), loadedScenes.end(), pending) == loadedScenes.end()) return true;
    return false;
}

void SceneManager::UnloadAllScenes(std::function<void()> onFinish) {
    if (AwaitingLoads()) {
        waitingForLoads.push_back(std::move(onFinish));
        return;
    }
    UnloadListedScenes(std::move(onFinish));
}

// With three scenes listed and one of them gone, the counter starts at 1 and the two completions
// take it to 2 and 3, where onFinish runs. An empty list gives 0 == 0 and finishes at once.
void SceneManager::UnloadListedScenes(std::function<void()> onFinish) {
    const int32_t count = static_cast<int32_t>(loadedScenes.size());
    unloadedScenesCount = 0;
    const uint64_t run = bulkUnload;
    // The copy also keeps the loop below valid when the last completion clears loadedScenes from
    // inside UnloadAsync.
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
        scene->UnloadAsync([scene, count, run, onFinish] {
            if (run != bulkUnload) return;
            ForgetRefusedLoads(scene);
            if (++unloadedScenesCount == count) {
                loadedScenes.clear();
                if (onFinish) onFinish();
            }
        });
    }
}

void SceneManager::Reset() {
    loadedScenes.clear();
    pendingLoads.clear();
    waitingForLoads.clear();
    unloadedScenesCount = 0;
    ++bulkUnload;
}

}  // namespace Velmora::SceneManagment
