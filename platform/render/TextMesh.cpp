/*
 * Registers the text label component, whose members are all defined inline.
 */
#include "platform/render/TextMesh.h"

#include "platform/reflect/Registry.h"

VELMORA_COMPONENT(Engine::TextMesh);
