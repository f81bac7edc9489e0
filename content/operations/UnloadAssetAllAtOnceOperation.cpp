/*
 * Unloads a pack's assets in one call, drops its loaded record and raises the finished event.
 */
#include "content/operations/UnloadAssetAllAtOnceOperation.h"

#include "platform/base/Log.h"

namespace Velmora::AssetManagement {

UnloadAssetAllAtOnceOperation::UnloadAssetAllAtOnceOperation(AssetPack* pack)
    : assetPackToUnload(pack), id_(pack ? pack->Id() : std::string()) {}

void UnloadAssetAllAtOnceOperation::Interrupt() {
    Engine::Log::Error("UnloadAssetAllAtOnceOperation cannot be interrupted (pack {0})", id_);
}

void UnloadAssetAllAtOnceOperation::Perform() {
    auto keep = shared_from_this();
    if (AssetPack* pack = assetPackToUnload.Get())
        for (int i = 0; i < pack->AssetCount(); ++i) UnloadAsset(*pack, i);
    // Uses the id copied at construction, so the record goes even when the pack itself no longer
    // exists.
    cache_->loadedAssetPacks.Remove(id_);
    onOperationFinished.Raise();
}

}  // namespace Velmora::AssetManagement
