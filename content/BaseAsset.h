// BaseAsset: one unit of streamed content that loads itself asynchronously and gives itself back.
// Asset packs list them; only the asset manager's operations load and unload them. Assets are
// configuration assets shared by reference, so two packs that list one asset share its state.
#pragma once

#include <functional>
#include <string>

#include "platform/assets/Asset.h"

namespace Velmora::AssetManagement {

class BaseAsset : public Engine::Asset {
public:
    virtual std::string Name() const = 0;
    // Gives the content back; nothing when it is not loaded.
    virtual void Unload() = 0;
    // Starts loading and calls onFinish once when done (also when there was nothing to do).
    virtual void LoadAsync(std::function<void()> onFinish) = 0;

    template <class V>
    void Visit(V&) {}
};

}  // namespace Velmora::AssetManagement
