// SceneNames: the story scenes of the episode; each value is the scene's number, and ascending
// values are story order. ToString spells the enumerator's name ("Story_010_TownSchool"), which is
// also the name of the scene's track on the master timeline.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Velmora {

enum class SceneNames : int32_t {
    Story_010_TownSchool = 10,
    Story_015_SchoolTransition = 15,
    Story_020_Lake = 20,
    Story_030_TotoHouse = 30,
    Story_040_HillDrive = 40,
    Story_050_GrandfatherHouse = 50,
    Story_052_GrandfatherBasement = 52,
    Story_060_InvisibleWorld = 60,
    Story_080_JazzClub = 80,
    Story_090_Crime = 90,
    Story_100_TotoShadow = 100,
    Story_130_GrandMaTown = 130,
    Story_140_GrandMaCave = 140,
    Story_155_Refuge = 155,
    Story_160_Orchestra = 160,
    Story_170_Epilogue = 170,
};

// The enumerator's name; the number as text for a value that names no scene.
inline std::string ToString(SceneNames scene) {
    switch (scene) {
        case SceneNames::Story_010_TownSchool:
            return "Story_010_TownSchool";
        case SceneNames::Story_015_SchoolTransition:
            return "Story_015_SchoolTransition";
        case SceneNames::Story_020_Lake:
            return "Story_020_Lake";
        case SceneNames::Story_030_TotoHouse:
            return "Story_030_TotoHouse";
        case SceneNames::Story_040_HillDrive:
            return "Story_040_HillDrive";
        case SceneNames::Story_050_GrandfatherHouse:
            return "Story_050_GrandfatherHouse";
        case SceneNames::Story_052_GrandfatherBasement:
            return "Story_052_GrandfatherBasement";
        case SceneNames::Story_060_InvisibleWorld:
            return "Story_060_InvisibleWorld";
        case SceneNames::Story_080_JazzClub:
            return "Story_080_JazzClub";
        case SceneNames::Story_090_Crime:
            return "Story_090_Crime";
        case SceneNames::Story_100_TotoShadow:
            return "Story_100_TotoShadow";
        case SceneNames::Story_130_GrandMaTown:
            return "Story_130_GrandMaTown";
        case SceneNames::Story_140_GrandMaCave:
            return "Story_140_GrandMaCave";
        case SceneNames::Story_155_Refuge:
            return "Story_155_Refuge";
        case SceneNames::Story_160_Orchestra:
            return "Story_160_Orchestra";
        case SceneNames::Story_170_Epilogue:
            return "Story_170_Epilogue";
    }
    return std::to_string(static_cast<int32_t>(scene));
}

// Every scene in story order.
inline constexpr std::array<SceneNames, 16> ALL_SCENE_NAMES = {
    SceneNames::Story_010_TownSchool,
    SceneNames::Story_015_SchoolTransition,
    SceneNames::Story_020_Lake,
    SceneNames::Story_030_TotoHouse,
    SceneNames::Story_040_HillDrive,
    SceneNames::Story_050_GrandfatherHouse,
    SceneNames::Story_052_GrandfatherBasement,
    SceneNames::Story_060_InvisibleWorld,
    SceneNames::Story_080_JazzClub,
    SceneNames::Story_090_Crime,
    SceneNames::Story_100_TotoShadow,
    SceneNames::Story_130_GrandMaTown,
    SceneNames::Story_140_GrandMaCave,
    SceneNames::Story_155_Refuge,
    SceneNames::Story_160_Orchestra,
    SceneNames::Story_170_Epilogue,
};

// The scene whose enumerator name is exactly this text (letter case counts), or nothing.
inline std::optional<SceneNames> ParseSceneName(std::string_view name) {
    for (SceneNames scene : ALL_SCENE_NAMES)
        if (ToString(scene) == name) return scene;
    return std::nullopt;
}

}  // namespace Velmora
