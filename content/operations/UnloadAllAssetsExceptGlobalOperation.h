// Internal to content: an asset manager operation; only AssetManager makes and runs it.
// UnloadAllAssetsExceptGlobalOperation: unloads every loaded pack that is not global (all its
// assets, in pack order), forgets those packs so that only the global ones stay recorded, and
// finishes — all inside Perform. It cannot be interrupted.
#pragma once

#include "content/operations/AssetOperation.h"
#include "content/operations/AssetOperationsCache.h"

namespace Velmora::AssetManagement {

class UnloadAllAssetsExceptGlobalOperation final : public AssetOperation {
public:
    AssetOperationsCache* cacheReference = nullptr;

    void Setup(AssetOperationsCache* cache) override { cacheReference = cache; }
    void Interrupt() override;
    void Perform() override;
};

}  // namespace Velmora::AssetManagement
