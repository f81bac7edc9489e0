// AddressableAsset: content of the addressable system (a configuration asset or template by key)
// as an asset of a pack. Loading it starts the addressable load of assetReference and keeps the
// completed handle for the release; any completion counts as loaded (a failed load too, so the
// pack's flow goes on). At Low quality nothing is loaded: the load is done at once.
#pragma once

#include <functional>
#include <string>

#include "content/BaseAsset.h"
#include "platform/assets/Addressables.h"
#include "platform/reflect/AddressableKey.h"

namespace Velmora::AssetManagement {

class AddressableAsset : public BaseAsset {
public:
    Engine::AddressableKey assetReference;
    std::string assetName;
    Engine::AssetLoadHandle operationHandle;
    bool isLoaded = false;

    std::string Name() const override { return assetName; }
    void Unload() override;
    void LoadAsync(std::function<void()> onFinish) override;

    // Sets the asset object's name and assetName to assetName, and the reference.
    void Setup(const std::string& name, const Engine::AddressableKey& reference);

    template <class V>
    void Visit(V& v) {
        BaseAsset::Visit(v);
        v("assetReference", assetReference);
        v("assetName", assetName);
    }
};

}  // namespace Velmora::AssetManagement
