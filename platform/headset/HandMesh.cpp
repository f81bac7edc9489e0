/*
 * Registers the hand mesh component and its drawing component for reflection.
 */
#include "platform/headset/HandMesh.h"
#include "platform/headset/HandMeshDrawing.h"

#include "platform/reflect/Registry.h"

VELMORA_COMPONENT(Engine::HandMesh);
VELMORA_COMPONENT(Engine::HandMeshDrawing);
