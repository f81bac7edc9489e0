// Internal to content: an asset manager operation; only AssetManager makes and runs it.
// UnloadAssetOneByOneOperation: unloads a pack one asset per frame (ticked by the per-frame ticker
// from Setup on, working once Perform has been called) and finishes on the frame after the last
// asset, so a pack of N assets takes N + 1 ticks. It cannot be interrupted.
#pragma once

#include <cstdint>
#include <string>

#include "content/operations/AssetOperation.h"
#include "content/operations/AssetOperationsCache.h"
#include "core/IRepeatable.h"

namespace Velmora::AssetManagement {

class UnloadAssetOneByOneOperation final : public AssetOperation, public IRepeatable {
public:
    explicit UnloadAssetOneByOneOperation(AssetPack* pack);
    ~UnloadAssetOneByOneOperation() override;

    Engine::Ref<AssetPack> assetPackToUnload;
    bool unload = false;
    int32_t currentAssetIndex = 0;

    void Setup(AssetOperationsCache* cache) override;
    void Interrupt() override;
    void Perform() override { unload = true; }
    void Tick(float deltaTime) override;

private:
    void StopTicking();

    AssetOperationsCache* cache_ = nullptr;
    std::string id_;
    int32_t count_ = 0;
};

}  // namespace Velmora::AssetManagement
