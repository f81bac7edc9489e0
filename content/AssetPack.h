// AssetPack: a named list of assets that are loaded and unloaded together (one per story scene, and
// the global pack that stays loaded for the run). Its Id is the pack asset's own name. Whether it is
// global is decided at run time (the global-assets start-up step), never authored.
#pragma once

#include <string>
#include <vector>

#include "content/BaseAsset.h"
#include "platform/assets/Asset.h"
#include "platform/scene/Ref.h"

namespace Velmora::AssetManagement {

class AssetPack : public Engine::Asset {
public:
    std::vector<Engine::Ref<BaseAsset>> assets;  // in load order

    bool IsGlobalAsset() const { return isGlobalAsset; }
    void SetIsGlobalAsset(bool value) { isGlobalAsset = value; }
    const std::string& Id() const { return GetName(); }
    int32_t AssetCount() const { return static_cast<int32_t>(assets.size()); }
    // The asset at index, or none with the error "Index out of range: {0}". An entry whose asset is
    // missing (a reference that could not be resolved) also gives none.
    BaseAsset* GetAsset(int index) const;

    template <class V>
    void Visit(V& v) {
        v("assets", assets);
    }

private:
    bool isGlobalAsset = false;
};

}  // namespace Velmora::AssetManagement
