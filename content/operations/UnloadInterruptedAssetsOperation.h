// Internal to content: an asset manager operation; only AssetManager makes and runs it.
// UnloadInterruptedAssetsOperation: unloads every asset of every pack whose load was interrupted,
// empties that record and finishes — all inside Perform. Assets still loading when their pack's load
// was interrupted complete on their own later and stay loaded. It cannot be interrupted.
#pragma once

#include "content/operations/AssetOperation.h"
#include "content/operations/AssetOperationsCache.h"

namespace Velmora::AssetManagement {

class UnloadInterruptedAssetsOperation final : public AssetOperation {
public:
    void Setup(AssetOperationsCache* cache) override { cache_ = cache; }
    void Interrupt() override;
    void Perform() override;

private:
    AssetOperationsCache* cache_ = nullptr;
};

}  // namespace Velmora::AssetManagement
