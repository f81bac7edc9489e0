// LoadType: how a pack is loaded or unloaded — every asset at once, or one after another.
#pragma once

#include <cstdint>

namespace Velmora::AssetManagement {

enum class LoadType : int32_t {
    AllAtOnce = 0,
    OneByOne = 1,
};

}  // namespace Velmora::AssetManagement
