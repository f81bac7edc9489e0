// Internal to content: an asset manager operation; only AssetManager makes and runs it.
// UnloadAssetAllAtOnceOperation: unloads every asset of a pack in pack order, forgets the pack and
// finishes — all inside Perform. It cannot be interrupted (asking is an error of the caller).
#pragma once

#include <string>

#include "content/operations/AssetOperation.h"
#include "content/operations/AssetOperationsCache.h"

namespace Velmora::AssetManagement {

class UnloadAssetAllAtOnceOperation final : public AssetOperation {
public:
    explicit UnloadAssetAllAtOnceOperation(AssetPack* pack);

    Engine::Ref<AssetPack> assetPackToUnload;

    void Setup(AssetOperationsCache* cache) override { cache_ = cache; }
    void Interrupt() override;
    void Perform() override;

private:
    AssetOperationsCache* cache_ = nullptr;
    std::string id_;
};

}  // namespace Velmora::AssetManagement
