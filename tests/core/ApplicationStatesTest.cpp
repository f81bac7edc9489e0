/*
 * Pins the number and the text key of each application state, since states are requested and
 * looked up by key.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/flow/ApplicationStates.h"

using Velmora::ApplicationStates;

TEST(ApplicationStatesTest, EveryValueConvertsToOneKeyAndValueThreeHasOneKeyForBothNames) {
    struct Case {
        ApplicationStates state;
        int value;
        const char* key;
    };
    // Two enumerators share the value 3, so ToString cannot tell them apart and gives the same key
    // for both rows. A machine therefore holds one state under that key, whichever name was used.
    const std::vector<Case> cases = {
        {ApplicationStates::InitializationState, 0, "InitializationState"},
        {ApplicationStates::MenuState, 1, "MenuState"},  // also a literal default of authored fields
        {ApplicationStates::PlayChapterState, 2, "PlayChapterState"},
        {ApplicationStates::InitializeEpisodeState, 3, "InitializeEpisodeState"},
        {ApplicationStates::EditorInitializeEpisodeState, 3, "InitializeEpisodeState"},
        {ApplicationStates::LoadNextSceneAssetsState, 4, "LoadNextSceneAssetsState"},
        {ApplicationStates::LoadNextSceneState, 5, "LoadNextSceneState"},
        {ApplicationStates::ShutdownCurrentSceneState, 6, "ShutdownCurrentSceneState"},
        {ApplicationStates::InitializeSceneState, 7, "InitializeSceneState"},
        {ApplicationStates::UnloadPreviousSceneState, 8, "UnloadPreviousSceneState"},
        {ApplicationStates::JumpToSceneState, 9, "JumpToSceneState"},
        {ApplicationStates::JumpToMenuState, 10, "JumpToMenuState"},
        {ApplicationStates::UnloadEverythingState, 11, "UnloadEverythingState"},
    };
    for (const Case& c : cases) {
        // Adds the key to a failure message, which would otherwise not say which row failed.
        SCOPED_TRACE(c.key);
        EXPECT_EQ(static_cast<int>(c.state), c.value);
        EXPECT_EQ(ToString(c.state), c.key);
    }
    // 12 is the first number past the last named value, 11; such a value comes back as its digits.
    EXPECT_EQ(ToString(static_cast<ApplicationStates>(12)), "12") << "a value without a name is no state's key";
}
