#include "platform/render/SkinnedMeshRenderer.h"

#include "platform/reflect/Registry.h"

VELMORA_COMPONENT(Engine::SkinnedMeshRenderer);
