#include "platform/panels/Image.h"

#include "platform/reflect/Registry.h"

VELMORA_COMPONENT(Engine::Image);
