#include "content/AddressableAsset.h"

#include "core/ApplicationManager.h"
#include "platform/reflect/Registry.h"

namespace Velmora::AssetManagement {

void AddressableAsset::Setup(const std::string& name, const Engine::AddressableKey& reference) {
    SetName(name);
    assetName = name;
    assetReference = reference;
}

void AddressableAsset::LoadAsync(std::function<void()> onFinish) {
    const ApplicationManager* manager = ApplicationManager::Instance();
    if (manager && manager->Quality() == ApplicationSettings::Quality::Low) {
        if (onFinish) onFinish();
        return;
    }
    Engine::AssetLoadHandle handle = Engine::Addressables::LoadAssetAsync(assetReference.key);
    if (!handle.IsValid()) {
        // No addressable system runs (already logged): nothing will ever complete, so the pack is
        // told now that this asset is done.
        isLoaded = true;
        if (onFinish) onFinish();
        return;
    }
    Engine::Ref<AddressableAsset> self(this);
    handle.Completed([self, onFinish](const Engine::AssetLoadHandle& completed) {
        // The status is not looked at: a failed load counts as loaded too.
        if (AddressableAsset* asset = self.Get()) {
            asset->isLoaded = true;
            asset->operationHandle = completed;
        }
        if (onFinish) onFinish();
    });
}

void AddressableAsset::Unload() {
    if (!isLoaded) return;
    isLoaded = false;
    if (operationHandle.IsValid()) Engine::Addressables::Release(operationHandle);
    operationHandle = {};
}

}  // namespace Velmora::AssetManagement

VELMORA_ASSET(Velmora::AssetManagement::AddressableAsset);
