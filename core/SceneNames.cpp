/*
 * Registers the enumerators of SceneNames with the reflection registry.
 */
#include "core/SceneNames.h"

#include "platform/reflect/Registry.h"

// A new scene must be added here as well as to the enum, ToString and ALL_SCENE_NAMES.
VELMORA_ENUM(Velmora::SceneNames,
             (Story_010_TownSchool, Story_015_SchoolTransition, Story_020_Lake, Story_030_TotoHouse,
              Story_040_HillDrive, Story_050_GrandfatherHouse, Story_052_GrandfatherBasement, Story_060_InvisibleWorld,
              Story_080_JazzClub, Story_090_Crime, Story_100_TotoShadow, Story_130_GrandMaTown, Story_140_GrandMaCave,
              Story_155_Refuge, Story_160_Orchestra, Story_170_Epilogue));
