/*
 * Registers the BuildOutput asset type with the reflection registry.
 */
#include "core/BuildOutput.h"

#include "platform/reflect/Registry.h"

VELMORA_ASSET(Velmora::BuildPipeline::BuildOutput);
