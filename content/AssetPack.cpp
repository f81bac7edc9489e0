/*
 * Gives range-checked access to a pack's assets and registers the pack type.
 */
#include "content/AssetPack.h"

#include "platform/base/Log.h"
#include "platform/reflect/Registry.h"

namespace Velmora::AssetManagement {

BaseAsset* AssetPack::GetAsset(int index) const {
    // Negative values are caught before the cast to size_t, which would make them huge. With three
    // assets, 0 to 2 pass and 3 is refused.
    if (index < 0 || index >= AssetCount()) {
        Engine::Log::Error("Index out of range: {0}", index);
        return nullptr;
    }
    return assets[static_cast<size_t>(index)].Get();
}

}  // namespace Velmora::AssetManagement

VELMORA_ASSET(Velmora::AssetManagement::AssetPack);
