/*
 * Registers the abstract scene asset type with the engine's reflection registry.
 */
#include "content/loading/BaseScene.h"

#include "platform/reflect/Registry.h"

VELMORA_ASSET(Velmora::SceneManagment::BaseScene);
