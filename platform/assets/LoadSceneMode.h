// LoadSceneMode: how a scene load treats the scenes already loaded. Single unloads every other
// loaded scene (not the keep-alive scene) when the new one is activated; Additive keeps them.
#pragma once

#include <cstdint>

namespace Engine {

enum class LoadSceneMode : int32_t { Single = 0, Additive = 1 };

}  // namespace Engine
