/*
 * Spreads a pack's unloading over ticks. Setup must come before Perform: it registers with the
 * ticker and clears the flag that Perform sets, without which Tick returns at once. The tick that
 * finds no asset left leaves the ticker, drops the loaded record and raises the finished event.
 */
#include "content/operations/UnloadAssetOneByOneOperation.h"

#include "core/RepeatableManager.h"
#include "platform/base/Log.h"

namespace Velmora::AssetManagement {

UnloadAssetOneByOneOperation::UnloadAssetOneByOneOperation(AssetPack* pack)
    : assetPackToUnload(pack), id_(pack ? pack->Id() : std::string()), count_(pack ? pack->AssetCount() : 0) {}

UnloadAssetOneByOneOperation::~UnloadAssetOneByOneOperation() { StopTicking(); }

void UnloadAssetOneByOneOperation::Setup(AssetOperationsCache* cache) {
    cache_ = cache;
    unload = false;
    currentAssetIndex = 0;
    RepeatableManager::Instance()->Register(this);
}

void UnloadAssetOneByOneOperation::Interrupt() {
    Engine::Log::Error("UnloadAssetOneByOneOperation cannot be interrupted (pack {0})", id_);
}

void UnloadAssetOneByOneOperation::Tick(float) {
    if (!unload) return;
    auto keep = shared_from_this();
    // With two assets, ticks 1 and 2 unload indexes 0 and 1, and tick 3 ends here.
    if (currentAssetIndex >= count_) {
        StopTicking();
        unload = false;
        cache_->loadedAssetPacks.Remove(id_);
        onOperationFinished.Raise();
        return;
    }
    if (AssetPack* pack = assetPackToUnload.Get()) UnloadAsset(*pack, currentAssetIndex);
    // Advances even when the pack is gone, so the operation still finishes.
    ++currentAssetIndex;
}

void UnloadAssetOneByOneOperation::StopTicking() {
    RepeatableManager* ticker = RepeatableManager::InstanceIfAny();
    if (ticker && ticker->IsRegistered(this)) ticker->Unregister(this);
}

}  // namespace Velmora::AssetManagement
