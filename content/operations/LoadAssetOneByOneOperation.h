// Internal to content: an asset manager operation; only AssetManager makes and runs it.
// LoadAssetOneByOneOperation: starts the loads of a pack's assets 0.3 seconds of game time apart
// (the first at once), without waiting for the previous one to complete, and finishes when every
// asset has completed. Ticked every frame by the per-frame ticker while it runs. An interruption is
// carried out at the next start that falls due or the next completion, whichever comes first;
// from then on the operation ignores ticks and the completions of the loads it had started.
#pragma once

#include <cstdint>
#include <string>

#include "content/operations/AssetOperation.h"
#include "content/operations/AssetOperationsCache.h"
#include "core/IRepeatable.h"

namespace Velmora::AssetManagement {

class LoadAssetOneByOneOperation final : public AssetOperation, public IRepeatable {
public:
    // Game time between two starts.
    static constexpr float LOAD_INTERVAL = 0.3f;

    explicit LoadAssetOneByOneOperation(AssetPack* pack);
    ~LoadAssetOneByOneOperation() override;

    Engine::Ref<AssetPack> assetPackToLoad;
    int32_t assetLoadedCount = 0;
    int32_t currentAssetIndex = -1;
    float elapsedTime = 0.f;
    bool hasToInterrupt = false;

    void Setup(AssetOperationsCache* cache) override;
    void Interrupt() override;
    void Perform() override;
    void Tick(float deltaTime) override;

private:
    void LoadNextAsset();
    void OnAssetLoaded();
    void Finish();
    void PerformInterruption();
    void StopTicking();

    AssetOperationsCache* cache_ = nullptr;
    std::string id_;
    int32_t count_ = 0;
    bool ended_ = false;  // finished or interrupted
};

}  // namespace Velmora::AssetManagement
