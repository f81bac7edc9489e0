// Internal to content: an asset manager operation; only AssetManager makes and runs it.
// LoadAssetAllAtOnceOperation: starts the load of every asset of a pack at once (in pack order) and
// finishes when all have completed. An interruption is only noted: the operation still waits for
// every load it started, then reports as interrupted instead of finished.
#pragma once

#include <cstdint>
#include <string>

#include "content/operations/AssetOperation.h"
#include "content/operations/AssetOperationsCache.h"

namespace Velmora::AssetManagement {

class LoadAssetAllAtOnceOperation final : public AssetOperation {
public:
    explicit LoadAssetAllAtOnceOperation(AssetPack* pack);

    Engine::Ref<AssetPack> assetPackToLoad;
    int32_t assetLoadedCount = 0;
    bool interrupted = false;

    void Setup(AssetOperationsCache* cache) override;
    void Interrupt() override;
    void Perform() override;

private:
    void OnAssetLoaded();

    AssetOperationsCache* cache_ = nullptr;
    std::string id_;
    int32_t count_ = 0;
};

}  // namespace Velmora::AssetManagement
