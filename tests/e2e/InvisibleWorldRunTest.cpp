// The invisible world of the bundled episode: in Story_060_InvisibleWorld the default viewer raises
// the controllers into view, shakes the right one fast, reaches into the two crystal surfaces four times
// (resting inside once) and drifts slowly. The world is shown once, each touch is noted with its
// surface and hand, three of them release a ring (the fourth comes too soon after the third), the
// crystal sound is posted once and swells, and the run stays clean.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "app/PlayOptions.h"
#include "app/Player.h"
#include "app/RunRecorder.h"
#include "platform/base/Log.h"

using namespace Velmora::App;

TEST(InvisibleWorldRun, TheDefaultViewerShowsTheWorldTouchesItsSurfacesAndReleasesRingsOncePerTouch) {
    Engine::CaptureSink log;
    PlayOptions options;
    options.console = false;
    options.progress = false;
    options.printSummary = false;
    Player player(options);
    ASSERT_EQ(player.Run(), 0);
    ASSERT_NE(player.Record(), nullptr);

    int shown = 0;
    std::vector<std::pair<std::string, std::string>> touches;
    std::vector<int> rings;
    int crystalPosts = 0;
    for (const RunRecorder::NoteRecord& n : player.Record()->Notes()) {
        if (n.subsystem == "Sound" && n.what == "EventPosted" && n.Text("event") == "SC_060_Crystal_Play")
            ++crystalPosts;
        if (n.subsystem != "InvisibleWorld") continue;
        EXPECT_EQ(n.scene, "Story_060_InvisibleWorld");
        if (n.what == "Shown") {
            ++shown;
            EXPECT_EQ(n.Text("cause"), "MomentBegun");
        } else if (n.what == "Touched") {
            touches.emplace_back(n.Text("surface"), n.Text("hand"));
        } else if (n.what == "RingReleased") {
            rings.push_back(static_cast<int>(n.Number("copy")));
        } else {
            ADD_FAILURE() << "unexpected note " << n.what;
        }
    }
    EXPECT_EQ(shown, 1);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"CrystalRight", "Right"}, {"CrystalLeft", "Left"}, {"CrystalRight", "Right"}, {"CrystalLeft", "Left"}};
    EXPECT_EQ(touches, expected);
    EXPECT_EQ(rings, (std::vector<int>{0, 1, 0}));
    EXPECT_EQ(crystalPosts, 1);
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning), 0u)
        << (log.Messages(Engine::LogLevel::Warning).empty() ? "" : log.Messages(Engine::LogLevel::Warning).front());
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0u)
        << (log.Messages(Engine::LogLevel::Error).empty() ? "" : log.Messages(Engine::LogLevel::Error).front());
}
