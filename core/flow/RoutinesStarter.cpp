/*
 * Registers the component with the reflection registry; it adds no behaviour.
 */
#include "core/flow/RoutinesStarter.h"

#include "platform/reflect/Registry.h"

VELMORA_COMPONENT(Velmora::RoutinesStarter);
