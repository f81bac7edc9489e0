/*
 * Registers the light component and its kinds for use in content.
 */
#include "platform/render/Light.h"

#include "platform/reflect/Registry.h"

VELMORA_COMPONENT(Engine::Light);
VELMORA_ENUM(Engine::LightType, (Spot, Directional, Point, Area));
