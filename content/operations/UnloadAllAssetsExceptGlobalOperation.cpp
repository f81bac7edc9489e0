/*
 * Walks the loaded packs, unloads the assets of those not global, then drops their records and
 * raises the finished event.
 */
#include "content/operations/UnloadAllAssetsExceptGlobalOperation.h"

#include <string>
#include <vector>

#include "platform/base/Log.h"

namespace Velmora::AssetManagement {

void UnloadAllAssetsExceptGlobalOperation::Interrupt() {
    Engine::Log::Error("UnloadAllAssetsExceptGlobalOperation cannot be interrupted");
}

void UnloadAllAssetsExceptGlobalOperation::Perform() {
    auto keep = shared_from_this();
    std::vector<std::string> unloaded;
    for (const auto& [id, ref] : cacheReference->loadedAssetPacks) {
        AssetPack* pack = ref.Get();
        if (pack && pack->IsGlobalAsset()) continue;
        if (pack)
            for (int i = 0; i < pack->AssetCount(); ++i) UnloadAsset(*pack, i);
        // Ids are gathered first so the map does not change while it is walked; an entry whose
        // pack is gone is dropped too.
        unloaded.push_back(id);
    }
    for (const std::string& id : unloaded) cacheReference->loadedAssetPacks.Remove(id);
    onOperationFinished.Raise();
}

}  // namespace Velmora::AssetManagement
