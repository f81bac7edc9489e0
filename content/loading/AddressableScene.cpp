/*
 * Loads and unloads one scene through the addressable system, with isLoaded as the gate for both
 * directions. LoadAsync stores the finished handle in op, UnloadAsync hands that handle back, and
 * both fields are cleared once the unload completes. Callers should wait for onFinish before
 * asking for the opposite step, since the state changes only on completion.
 */
#include "content/loading/AddressableScene.h"

#include "platform/base/Log.h"
#include "platform/reflect/Registry.h"

namespace Velmora::SceneManagment {

void AddressableScene::Setup(const std::string& name, const Engine::AddressableKey& assetReference) {
    SetName(name);
    sceneName = name;
    sceneAssetReference = assetReference;
}

Engine::Scene* AddressableScene::Load(Engine::LoadSceneMode) {
    Engine::Log::Error("AddressableScene.Load is not implemented: {0} loads asynchronously only", sceneName);
    return nullptr;
}

void AddressableScene::Unload() {
    Engine::Log::Error("AddressableScene.Unload is not implemented: {0} unloads asynchronously only", sceneName);
}

void AddressableScene::LoadAsync(Engine::LoadSceneMode loadMode, std::function<void(Engine::Scene*)> onFinish) {
    if (isLoaded) {
        Engine::Log::Write(Engine::LogLevel::Warning, "Trying to load a scene that's already loaded: " + sceneName);
        return;
    }
    Engine::SceneLoadHandle handle =
        Engine::Addressables::LoadSceneAsync(sceneAssetReference.key, loadMode, true, LOAD_PRIORITY);
    if (!handle.IsValid()) {
        // No addressable system runs (already logged): nothing would ever complete.
        isLoaded = true;
        // The scene counts as loaded although there is none, so that a later UnloadAsync passes
        // its check and can complete as well. The caller learns of the failure from the null
        // scene.
        if (onFinish) onFinish(nullptr);
        return;
    }
    Engine::Ref<AddressableScene> self(this);
    // The asset may be gone when the load completes, so it is reached through a Ref and checked.
    // onFinish runs either way, after the state is updated, so it may already ask for an unload.
    handle.Completed([self, onFinish](const Engine::SceneLoadHandle& completed) {
        if (AddressableScene* scene = self.Get()) {
            scene->op = completed;
            scene->isLoaded = true;
        }
        if (onFinish) onFinish(completed.Result().Scene().Get());
    });
}

void AddressableScene::ReadAhead() {
    // Does nothing for a loaded scene or one without a key, so it can be called without checking
    // first.
    if (!isLoaded && !sceneAssetReference.key.empty()) Engine::Addressables::ReadAheadScene(sceneAssetReference.key);
}

void AddressableScene::UnloadAsync(std::function<void()> onFinish) {
    if (!isLoaded) {
        Engine::Log::Write(Engine::LogLevel::Warning, "Trying to unload a scene that's not loaded: " + sceneName);
        return;
    }
    Engine::SceneLoadHandle unload = Engine::Addressables::UnloadSceneAsync(op, true);
    if (!unload.IsValid()) {
        // With no unload operation to wait for, the state is reset at once and onFinish runs
        // before this call returns.
        isLoaded = false;
        op = {};
        if (onFinish) onFinish();
        return;
    }
    Engine::Ref<AddressableScene> self(this);
    unload.Completed([self, onFinish](const Engine::SceneLoadHandle&) {
        if (AddressableScene* scene = self.Get()) {
            // Reset before onFinish runs, so the callback can load the same scene again without
            // being refused.
            scene->isLoaded = false;
            scene->op = {};
        }
        if (onFinish) onFinish();
    });
}

}  // namespace Velmora::SceneManagment

VELMORA_ASSET(Velmora::SceneManagment::AddressableScene);
