/*
 * Registers the abstract asset type through which subtitles reference their parser.
 */
#include "audio/SubtitleParser.h"

#include "platform/reflect/Registry.h"

VELMORA_ASSET(Velmora::SubtitleParser);
