// ApplicationStates: the states of the application machine. A state's key is the name that
// ToString gives its value, whether it is being registered, set as the start state or requested.
// Value 3 carries two names, the episode start of the build pipeline and of the authoring tool;
// they are one value, so both convert to the one key "InitializeEpisodeState" and each pipeline's
// sub-machine registers and requests its own episode-start state under it.
#pragma once

#include <cstdint>
#include <string>

namespace Velmora {

enum class ApplicationStates : int32_t {
    InitializationState = 0,
    MenuState = 1,
    PlayChapterState = 2,
    InitializeEpisodeState = 3,
    EditorInitializeEpisodeState = 3,
    LoadNextSceneAssetsState = 4,
    LoadNextSceneState = 5,
    ShutdownCurrentSceneState = 6,
    InitializeSceneState = 7,
    UnloadPreviousSceneState = 8,
    JumpToSceneState = 9,
    JumpToMenuState = 10,
    UnloadEverythingState = 11,
};

// The key of a state: its name, one fixed name per value; the number as text for a value that
// names no state (which no machine registers, so requesting it is refused).
std::string ToString(ApplicationStates state);

}  // namespace Velmora
