// The bundled episode started in the main menu and played by viewers/jumps.viewer.json: the viewer
// points at the menu's scene selector and presses, pauses and jumps twice through the pause menu's
// buttons (once 30 s into the scene playing), drags the pause menu's row to its menu entry and
// returns to the menu, and starts again from the first scene. The test reads the run's own record:
// the states passed, the journal's notes, and what is left in the world at the end.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "app/PlayOptions.h"
#include "app/Player.h"
#include "platform/base/Log.h"

using namespace Velmora::App;
using Strings = std::vector<std::string>;

TEST(JumpsRun, MenuJumpsAndTheReturnToTheMenuPassEveryStateAndLeaveNothingBehind) {
    PlayOptions options;
    options.startInMenu = true;
    options.viewer = BundledEpisode() / "viewers" / "jumps.viewer.json";
    options.console = false;
    options.progress = false;
    options.timing = false;
    char* summary = nullptr;
    size_t summarySize = 0;
    std::FILE* summaryStream = open_memstream(&summary, &summarySize);
    ASSERT_NE(summaryStream, nullptr);
    options.summaryStream = summaryStream;
    Player player(options);

    Engine::CaptureSink log;
    ASSERT_EQ(player.Run(), 0);
    std::fclose(summaryStream);
    const std::string printed(summary, summarySize);
    std::free(summary);
    const RunRecorder& r = *player.Record();
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0u)
        << ::testing::PrintToString(log.Messages(Engine::LogLevel::Error));
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning), 0u)
        << ::testing::PrintToString(log.Messages(Engine::LogLevel::Warning));
    EXPECT_TRUE(player.Summary().chapterFinished);

    // The application's states, and the play-chapter states around each jump and return.
    Strings top;
    for (const auto& s : r.States())
        if (!s.chapter) top.push_back(s.name);
    EXPECT_EQ(top, (Strings{"InitializationState", "MenuState", "PlayChapterState", "MenuState", "PlayChapterState"}));
    Strings around;
    for (size_t i = 0; i < r.States().size(); ++i) {
        const auto& s = r.States()[i];
        if (!s.chapter) continue;
        if (s.name == "JumpToSceneState" || s.name == "UnloadEverythingState" || s.name == "JumpToMenuState" ||
            s.name == "InitializeEpisodeState")
            around.push_back(s.name);
    }
    EXPECT_EQ(around, (Strings{"InitializeEpisodeState", "JumpToSceneState", "JumpToSceneState",
                               "UnloadEverythingState", "JumpToMenuState", "InitializeEpisodeState"}));

    // The journal tells the way, with the scenes and offsets.
    Strings notes;
    for (const auto& note : r.Notes()) {
        if (note.subsystem != "Menu" && note.subsystem != "Jumps") continue;
        std::ostringstream text;
        text << note.subsystem << " " << note.what;
        for (const auto& [name, value] : note.values) {
            if (name == "buttons") continue;
            text << " " << name << "=";
            if (const auto* s = std::get_if<std::string>(&value)) text << *s;
            else text << std::get<double>(value);
        }
        notes.push_back(text.str());
    }
    EXPECT_EQ(notes,
              (Strings{"Menu Started", "Menu ButtonsEnabled", "Menu Chose scene=Story_015_SchoolTransition offset=0",
                       "Menu Ended", "Jumps Jumped from=Story_080_JazzClub to=Story_080_JazzClub offset=30",
                       "Jumps Jumped from=Story_080_JazzClub to=Story_090_Crime offset=0", "Jumps ReturnedToMenu",
                       "Menu Started", "Menu ButtonsEnabled", "Menu Chose scene=Story_010_TownSchool offset=0",
                       "Menu Ended"}));

    // Nothing left behind: every story scene's stay ended but the last one's, and every pack went
    // but the global one and the last scene's.
    ASSERT_FALSE(r.Scenes().empty());
    for (size_t i = 0; i + 1 < r.Scenes().size(); ++i)
        EXPECT_NE(r.Scenes()[i].unloaded, RunRecorder::NONE) << r.Scenes()[i].name;
    EXPECT_EQ(r.Scenes().back().name, "Story_170_Epilogue");
    EXPECT_EQ(r.Scenes().back().unloaded, RunRecorder::NONE);
    Strings resident;
    for (const auto& pack : r.Packs())
        if (pack.unloaded == RunRecorder::NONE && !pack.interrupted) resident.push_back(pack.id);
    EXPECT_EQ(resident, (Strings{"GlobalAssets", "Pack_170_Epilogue"}));
    EXPECT_EQ(r.MaxStoryScenesResident(), 2);
    EXPECT_NE(printed.find("  resident at the end: scenes Story_170_Epilogue; packs GlobalAssets, Pack_170_Epilogue\n"),
              std::string::npos)
        << printed;

    // Every press was the viewer's own: the pointer reached each button it pressed. The pause menu
    // stays across scenes, so its presses are noted under the scene the story was in.
    Strings pressed;
    for (const auto& note : r.Notes())
        if (note.subsystem == "Pointer" && note.what == "Press")
            for (const auto& [name, value] : note.values)
                if (name == "element") pressed.push_back(note.scene + " " + std::get<std::string>(value));
    EXPECT_EQ(pressed,
              (Strings{"Story_080_JazzClub Button_Story_080_JazzClub_30", "Story_080_JazzClub Button_Story_090_Crime",
                       "Story_090_Crime Button_Story_090_Crime", "Story_090_Crime Button_Menu"}))
        << "the jumps' buttons, the row's drag (pressed on the highlighted button) and the menu entry";
}
