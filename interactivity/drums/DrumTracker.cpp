/*
 * Registers the drum component, whose behaviour sits inline in its header.
 */
#include "interactivity/drums/DrumTracker.h"

#include "platform/reflect/Registry.h"

VELMORA_COMPONENT(Velmora::DrumTracker);
