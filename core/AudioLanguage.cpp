/*
 * Registers the AudioLanguage enum and its three enumerators for reflection.
 */
#include "core/AudioLanguage.h"

#include "platform/reflect/Registry.h"

VELMORA_ENUM(Velmora::AudioLanguage, (English, Spanish, Chinese));
