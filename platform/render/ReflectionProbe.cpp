/*
 * Registers ReflectionProbe with the component registry; its header holds the rest.
 */
#include "platform/render/ReflectionProbe.h"

#include "platform/reflect/Registry.h"

VELMORA_COMPONENT(Engine::ReflectionProbe);
