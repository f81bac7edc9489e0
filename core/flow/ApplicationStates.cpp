/*
 * Turns a state value into the text key that the machine registers and requests states by. A
 * single switch holds the texts, so changing one of them changes the key for everyone who converts
 * that value, while a literal copy of the old text would no longer match.
 */
#include "core/flow/ApplicationStates.h"

namespace Velmora {

std::string ToString(ApplicationStates state) {
    // There is no default label, so compilers that warn about unhandled enumerators can point out
    // a newly added state.
    switch (state) {
        case ApplicationStates::InitializationState:
            return "InitializationState";
        case ApplicationStates::MenuState:
            return "MenuState";
        case ApplicationStates::PlayChapterState:
            return "PlayChapterState";
        // EditorInitializeEpisodeState is the same value and so the same key.
        case ApplicationStates::InitializeEpisodeState:
            return "InitializeEpisodeState";
        case ApplicationStates::LoadNextSceneAssetsState:
            return "LoadNextSceneAssetsState";
        case ApplicationStates::LoadNextSceneState:
            return "LoadNextSceneState";
        case ApplicationStates::ShutdownCurrentSceneState:
            return "ShutdownCurrentSceneState";
        case ApplicationStates::InitializeSceneState:
            return "InitializeSceneState";
        case ApplicationStates::UnloadPreviousSceneState:
            return "UnloadPreviousSceneState";
        case ApplicationStates::JumpToSceneState:
            return "JumpToSceneState";
        case ApplicationStates::JumpToMenuState:
            return "JumpToMenuState";
        case ApplicationStates::UnloadEverythingState:
            return "UnloadEverythingState";
    }
    // Reached when no case matches: value 42, for example, gives "42".
    return std::to_string(static_cast<int32_t>(state));
}

}  // namespace Velmora
