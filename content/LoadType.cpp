/*
 * Registers the LoadType values by name with the reflection registry.
 */
#include "content/LoadType.h"

#include "platform/reflect/Registry.h"

VELMORA_ENUM(Velmora::AssetManagement::LoadType, (AllAtOnce, OneByOne));
