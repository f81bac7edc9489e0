// AddressableScene: a story scene held by the addressable system. It loads with activation on load
// and priority 100, keeps the load's handle and unloads through it (the handle is released when the
// unload completes). A request that does not fit its state is refused with a warning and does not
// complete:
//   "Trying to load a scene that's already loaded: <sceneName>"
//   "Trying to unload a scene that's not loaded: <sceneName>"
// The synchronous Load and Unload are not supported: they log an error and do nothing.
#pragma once

#include <functional>
#include <string>

#include "content/loading/BaseScene.h"
#include "platform/assets/Addressables.h"
#include "platform/reflect/AddressableKey.h"

namespace Velmora::SceneManagment {

class AddressableScene : public BaseScene {
public:
    static constexpr int LOAD_PRIORITY = 100;

    std::string sceneName;
    Engine::AddressableKey sceneAssetReference;
    Engine::SceneLoadHandle op;
    bool isLoaded = false;

    std::string Name() const override { return sceneName; }
    Engine::Scene* Load(Engine::LoadSceneMode loadMode) override;
    void Unload() override;
    void LoadAsync(Engine::LoadSceneMode loadMode, std::function<void(Engine::Scene*)> onFinish) override;
    void UnloadAsync(std::function<void()> onFinish) override;
    void ReadAhead() override;

    // Sets the asset object's name and sceneName, and the reference.
    void Setup(const std::string& name, const Engine::AddressableKey& assetReference);

    template <class V>
    void Visit(V& v) {
        BaseScene::Visit(v);
        v("sceneName", sceneName);
        v("sceneAssetReference", sceneAssetReference);
    }
};

}  // namespace Velmora::SceneManagment
