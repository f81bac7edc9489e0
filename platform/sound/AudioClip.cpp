/*
 * Registers AudioClip as an asset; its code is in the header.
 */
#include "platform/sound/AudioClip.h"

#include "platform/reflect/Registry.h"

VELMORA_ASSET(Engine::AudioClip);
