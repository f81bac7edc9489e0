/*
 * Registers the abstract base of pack assets with the reflection registry.
 */
#include "content/BaseAsset.h"

#include "platform/reflect/Registry.h"

VELMORA_ASSET(Velmora::AssetManagement::BaseAsset);
