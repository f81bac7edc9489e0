// AssetOperationsCache: the asset manager's registry of packs, by Id — the loads under way, the
// packs loaded, and the packs whose load was interrupted and whose assets are still to be unloaded.
// A pack is in at most one of the three. Each map walks in the order its entries were added.
#pragma once

#include <memory>
#include <string>

#include "content/AssetPack.h"
#include "content/InsertionOrderedMap.h"
#include "content/operations/IAssetOperation.h"
#include "platform/scene/Ref.h"

namespace Velmora::AssetManagement {

class AssetOperationsCache {
public:
    InsertionOrderedMap<std::string, std::shared_ptr<IAssetOperation>> loadingOperations;
    InsertionOrderedMap<std::string, Engine::Ref<AssetPack>> loadedAssetPacks;
    InsertionOrderedMap<std::string, Engine::Ref<AssetPack>> interruptedAssetPacks;

    void Clear() {
        loadingOperations.Clear();
        loadedAssetPacks.Clear();
        interruptedAssetPacks.Clear();
    }
};

}  // namespace Velmora::AssetManagement
