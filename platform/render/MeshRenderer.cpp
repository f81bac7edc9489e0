/*
 * Registers MeshRenderer as a component, separately from its base Renderer.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/reflect/Registry.h"

VELMORA_COMPONENT(Engine::MeshRenderer);
