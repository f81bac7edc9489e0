/*
 * Starts a pack's loads together and lets their completions, counted against the asset count taken
 * at construction, end the operation. The last one moves the pack's id from the loading map to the
 * loaded or interrupted map before the matching event is raised.
 */
#include "content/operations/LoadAssetAllAtOnceOperation.h"

namespace Velmora::AssetManagement {

LoadAssetAllAtOnceOperation::LoadAssetAllAtOnceOperation(AssetPack* pack)
    : assetPackToLoad(pack), id_(pack ? pack->Id() : std::string()), count_(pack ? pack->AssetCount() : 0) {}

void LoadAssetAllAtOnceOperation::Setup(AssetOperationsCache* cache) {
    cache_ = cache;
    assetLoadedCount = 0;
    interrupted = false;
}

void LoadAssetAllAtOnceOperation::Interrupt() { interrupted = true; }

void LoadAssetAllAtOnceOperation::Perform() {
    auto self = shared_from_this();
    // Recorded before the first start, because a missing asset completes inside LoadAsset and the
    // last completion removes this entry.
    cache_->loadingOperations.Set(id_, self);
    AssetPack* pack = assetPackToLoad.Get();
    if (!pack) return;
    std::weak_ptr<AssetOperation> weak = self;
    for (int i = 0; i < count_; ++i)
        LoadAsset(*pack, i, [weak] {
            if (auto op = weak.lock()) static_cast<LoadAssetAllAtOnceOperation&>(*op).OnAssetLoaded();
        });
}

void LoadAssetAllAtOnceOperation::OnAssetLoaded() {
    auto keep = shared_from_this();  // the handlers below may drop the manager's hold on it
    ++assetLoadedCount;
    // With three assets, counts 1 and 2 return here and 3 goes on.
    if (assetLoadedCount != count_) return;
    cache_->loadingOperations.Remove(id_);
    if (interrupted) {
        cache_->interruptedAssetPacks.Set(id_, assetPackToLoad);
        onOperationInterrupted.Raise();
    } else {
        cache_->loadedAssetPacks.Set(id_, assetPackToLoad);
        onOperationFinished.Raise();
    }
}

}  // namespace Velmora::AssetManagement
