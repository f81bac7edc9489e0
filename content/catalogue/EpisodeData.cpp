#include "content/catalogue/EpisodeData.h"

#include "platform/reflect/Registry.h"

VELMORA_ASSET(Velmora::EpisodeData);
