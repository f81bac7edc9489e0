/*
 * Registers the four subtitle language values, None included, for reflection.
 */
#include "core/SubtitleLanguage.h"

#include "platform/reflect/Registry.h"

VELMORA_ENUM(Velmora::SubtitleLanguage, (None, English, Spanish, Chinese));
