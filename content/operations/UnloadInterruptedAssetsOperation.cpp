#include "content/operations/UnloadInterruptedAssetsOperation.h"

#include "platform/base/Log.h"

namespace Velmora::AssetManagement {

void UnloadInterruptedAssetsOperation::Interrupt() {
    Engine::Log::Error("UnloadInterruptedAssetsOperation cannot be interrupted");
}

void UnloadInterruptedAssetsOperation::Perform() {
    auto keep = shared_from_this();
    // Unloading may not add packs, but the record is walked from a copy all the same.
    const auto packs = cache_->interruptedAssetPacks.Entries();
    for (const auto& [id, ref] : packs)
        if (AssetPack* pack = ref.Get())
            for (int i = 0; i < pack->AssetCount(); ++i) UnloadAsset(*pack, i);
    cache_->interruptedAssetPacks.Clear();
    onOperationFinished.Raise();
}

}  // namespace Velmora::AssetManagement
