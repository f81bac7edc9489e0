/*
 * Registers the settings asset, its two records and the two enums nested in the application
 * settings for reflection.
 */
#include "core/SettingsHolder.h"

#include "core/SceneNames.h"
#include "platform/reflect/Registry.h"

VELMORA_ENUM_NAMED(Velmora::ApplicationSettings::Pipeline, "Pipeline", (EditorPipeline, BuildPipeline));
VELMORA_ENUM_NAMED(Velmora::ApplicationSettings::Quality, "Quality", (Standard, Low));
VELMORA_RECORD(Velmora::ApplicationSettings);
VELMORA_RECORD(Velmora::GameSettings);
VELMORA_ASSET(Velmora::SettingsHolder);
