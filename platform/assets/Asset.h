// Asset: the base of configuration assets, the typed data files of an episode (packs, scene
// descriptions, settings …). An asset is loaded once by the asset database and shared by reference
// for the run; its name is its file's base name ("010_TownSchool") and its key its path under the
// episode root without the extension ("assets/010_TownSchool"). Assets made in code have no key.
#pragma once

#include <string>

#include "platform/scene/Object.h"

namespace Engine {

class Asset : public Object {
public:
    Asset() = default;
    ~Asset() override = default;

    const std::string& GetKey() const { return key_; }

    // Called once the asset's fields have been read (and its asset references resolved).
    virtual void OnLoaded() {}

private:
    friend class AssetDatabase;
    std::string key_;
};

}  // namespace Engine
