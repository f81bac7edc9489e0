/*
 * Registers the panel text label with the engine's component registry.
 */
#include "platform/panels/Text.h"

#include "platform/reflect/Registry.h"

VELMORA_COMPONENT(Engine::Text);
