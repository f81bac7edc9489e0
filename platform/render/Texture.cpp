/*
 * Registers the texture asset type, whose members are all inline.
 */
#include "platform/render/Texture.h"

#include "platform/reflect/Registry.h"

VELMORA_ASSET(Engine::Texture);
