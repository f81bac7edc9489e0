/*
 * Registers the curved panel component with the reflection registry.
 */
#include "platform/panels/CurvedPanel.h"

#include "platform/reflect/Registry.h"

VELMORA_COMPONENT(Engine::CurvedPanel);
