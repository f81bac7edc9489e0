/*
 * Registers JumpToSceneData with the reflection registry as an asset type.
 */
#include "core/JumpToSceneData.h"

#include "platform/reflect/Registry.h"

VELMORA_ASSET(Velmora::JumpToSceneData);
