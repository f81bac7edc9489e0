/*
 * Loads or unloads one asset of a pack by its position; index must lie within pack.assets, as it
 * is not checked here.
 */
#include "content/operations/AssetOperation.h"

#include "platform/base/Log.h"

namespace Velmora::AssetManagement {

void AssetOperation::LoadAsset(const AssetPack& pack, int index, std::function<void()> onDone) {
    if (BaseAsset* asset = pack.assets[static_cast<size_t>(index)].Get()) {
        asset->LoadAsync(std::move(onDone));
        return;
    }
    Engine::Log::Error("Asset pack {0} has no asset at index {1}; it counts as loaded", pack.Id(), index);
    // An empty slot still calls onDone, so a caller waiting for it can go on.
    if (onDone) onDone();
}

void AssetOperation::UnloadAsset(const AssetPack& pack, int index) {
    if (BaseAsset* asset = pack.assets[static_cast<size_t>(index)].Get()) asset->Unload();
}

}  // namespace Velmora::AssetManagement
