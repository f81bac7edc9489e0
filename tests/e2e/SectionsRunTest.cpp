// The row of sections on the hill: the default viewer steps through all five sections of
// Story_040_HillDrive beside them and back, and the journal follows the head from section to section.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "app/PlayOptions.h"
#include "app/Player.h"
#include "app/RunRecorder.h"
#include "platform/base/Log.h"

using namespace Velmora::App;

TEST(SectionsRun, TheDefaultViewerStepsThroughTheHillsFiveSectionsAndTheJournalFollowsTheHead) {
    Engine::CaptureSink log;
    PlayOptions options;
    options.console = false;
    options.progress = false;
    options.printSummary = false;
    Player player(options);
    ASSERT_EQ(player.Run(), 0);
    ASSERT_NE(player.Record(), nullptr);

    std::vector<std::string> entered;
    std::string inside;  // the section the head is in, by the notes
    double last = 0.0;
    for (const RunRecorder::NoteRecord& n : player.Record()->Notes()) {
        if (n.subsystem != "Sections") continue;
        EXPECT_EQ(n.scene, "Story_040_HillDrive");
        std::string name;
        for (const auto& [key, value] : n.values)
            if (key == "name") name = std::get<std::string>(value);
        if (n.what == "Entered") {
            EXPECT_EQ(inside, "") << "entered " << name << " while still in " << inside;
            inside = name;
            entered.push_back(name);
        } else {
            ASSERT_EQ(n.what, "Left");
            EXPECT_EQ(name, inside);
            inside.clear();
        }
        last = n.time;
    }
    // Out to the right end, across the row past its left end, and back to the middle.
    const std::vector<std::string> expected = {"Heather", "Poppies", "Sunrise", "Sunrise", "Poppies", "Heather",
                                               "Lake",    "Pines",   "Pines",   "Lake",    "Heather"};
    EXPECT_EQ(entered, expected);
    EXPECT_EQ(inside, "") << "the scene's end leaves the last section";
    for (const RunRecorder::SceneRecord& scene : player.Record()->Scenes())
        if (scene.name == "Story_040_HillDrive") {
            EXPECT_NEAR(last, scene.finished, 0.05) << "left when the scene ends";
        }
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0u)
        << (log.Messages(Engine::LogLevel::Error).empty() ? "" : log.Messages(Engine::LogLevel::Error).front());
}
