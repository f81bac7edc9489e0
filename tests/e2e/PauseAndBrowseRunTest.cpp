// The pause-and-browse viewer: in the middle of the grandfather's house the viewer pauses, drags the
// pause menu's row, points at three scene buttons, presses none and resumes; the journal shows the
// pointer's hover and drag and the menu opened and closed, and the story goes on from where it stood.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <variant>
#include <vector>

#include "app/PlayOptions.h"
#include "app/Player.h"
#include "app/RunRecorder.h"
#include "core/pause/PauseManager.h"
#include "platform/base/Log.h"
#include "platform/headset/HeadsetRuntime.h"
#include "platform/scene/World.h"

using namespace Velmora;
using namespace Velmora::App;

TEST(PauseAndBrowseRun, TheViewerPausesBrowsesTheRowWithoutJumpingChoosesTheNarrationAndTheStoryResumesWhereItStood) {
    Engine::CaptureSink log;
    PlayOptions options;
    options.console = false;
    options.progress = false;
    options.printSummary = false;
    options.viewer = BundledEpisode() / "viewers" / "pause-and-browse.viewer.json";
    Player player(options);

    double storyWhenPaused = -1.0, storyWhenResumed = -1.0;
    bool wasPaused = false;
    player.SetFrameObserver([&](const Engine::World& world, const RunRecorder& r) {
        PauseManager* pause = PauseManager::Instance();
        if (!pause) return;
        // The viewer's pause control (the left menu button) is read by the developer shortcuts;
        // a run without them has it read here, as they do.
        if (!world.Find("KeyShortcuts") &&
            Engine::HeadsetRuntime::Current().GetButtonDown(
                Engine::ControllerButton::Start, Engine::Controller::LeftHand | Engine::Controller::LeftController))
            pause->ApplicationPauseResume(PauseReason::UserInput);
        if (pause->isPaused && !wasPaused) storyWhenPaused = r.StoryTime();
        if (!pause->isPaused && wasPaused) storyWhenResumed = r.StoryTime();
        wasPaused = pause->isPaused;
    });
    ASSERT_EQ(player.Run(), 0);
    EXPECT_TRUE(player.Summary().chapterFinished);

    std::vector<std::string> menu;
    std::set<std::string> hovered;
    int drags = 0, presses = 0;
    double dragged = 0.0;  // panel units the drags moved the pointer along the row
    for (const RunRecorder::NoteRecord& n : player.Record()->Notes()) {
        if (n.subsystem == "PauseMenu" && n.scene != "MenuScene") {  // the main menu's selector is one too
            EXPECT_EQ(n.scene, "Story_050_GrandfatherHouse");
            menu.push_back(n.what);
            if (n.what == "Opened") {
                EXPECT_EQ(n.Text("highlighted"), "Story_050_GrandfatherHouse");
            }
        }
        if (n.subsystem != "Pointer") continue;
        if (n.what == "Hover") hovered.insert(n.Text("element"));
        drags += n.what == "Drag";
        if (n.what == "Drag")
            for (const auto& [name, value] : n.values)
                if (name == "deltaX") dragged += std::get<double>(value);
        presses += n.what == "Press";
    }
    EXPECT_EQ(menu, (std::vector<std::string>{"Opened", "Closed"})) << "no jump and no menu request";
    EXPECT_GE(drags, 1);
    EXPECT_EQ(presses, drags + 1) << "the drag's, and the narration's language below the row";
    // The audio language buttons of the pause menu store the choice for the next start; the story
    // plays on in the language it started with.
    std::vector<std::string> chosen, set;
    for (const RunRecorder::NoteRecord& n : player.Record()->Notes()) {
        if (n.subsystem != "Audio") continue;
        if (n.what == "LanguageChosen") chosen.push_back(n.Text("language"));
        if (n.what == "LanguageSet") set.push_back(n.Text("inForce"));
    }
    EXPECT_EQ(chosen, std::vector<std::string>{"Spanish"});
    EXPECT_EQ(set, (std::vector<std::string>{"English", "English"})) << "at start-up and at the episode's start";
    EXPECT_NEAR(dragged, -260.0, 15.0) << "one button (240 and 20 apart) to the left";
    for (const char* button : {"Button_Story_050_GrandfatherHouse", "Button_Story_052_GrandfatherBasement",
                               "Button_Story_060_InvisibleWorld"})
        EXPECT_TRUE(hovered.count(button)) << button;

    EXPECT_GT(storyWhenPaused, 150.0);
    EXPECT_LT(storyWhenPaused, 185.0) << "in the middle of the grandfather's house";
    EXPECT_NEAR(storyWhenResumed, storyWhenPaused, 1e-6) << "the story resumes where it stood";
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0u)
        << (log.Messages(Engine::LogLevel::Error).empty() ? "" : log.Messages(Engine::LogLevel::Error).front());
}
