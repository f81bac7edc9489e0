// The souls and the constellation of the bundled episode: in Story_130_GrandMaTown the default
// viewer raises the controllers while the souls fly to the fake palms and the souls come to its
// palms instead; in Story_140_GrandMaCave it stretches the right arm and then the left up at the
// constellation, which lights for each.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "app/PlayOptions.h"
#include "app/Player.h"
#include "app/RunRecorder.h"

using namespace Velmora::App;

TEST(SoulsAndConstellationRun, TheDefaultViewerCallsTheSoulsToItsPalmsAndLightsTheConstellationWithEachArm) {
    PlayOptions options;
    options.console = false;
    options.progress = false;
    options.printSummary = false;
    Player player(options);
    ASSERT_EQ(player.Run(), 0);
    ASSERT_NE(player.Record(), nullptr);

    std::vector<std::string> souls, sky;
    for (const RunRecorder::NoteRecord& n : player.Record()->Notes()) {
        if (n.subsystem == "Souls") {
            EXPECT_EQ(n.scene, "Story_130_GrandMaTown");
            std::string what = n.what;
            if (n.what == "Arrived") what = fmt::format("{} {} {}", what, n.Text("hand"), n.Text("palm"));
            souls.push_back(what);
        } else if (n.subsystem == "Constellation") {
            EXPECT_EQ(n.scene, "Story_140_GrandMaCave");
            sky.push_back(n.what + " " + n.Text("hand"));
        }
    }
    // Two waves, all four handed over before any arrives, each arriving at the viewer's palm it
    // was sent to; the first arrival fades them all, once.
    const std::vector<std::string> expectedSouls = {"Spawned",
                                                    "Spawned",
                                                    "SentToHands",
                                                    "Arrived Left viewer",
                                                    "FadingOut",
                                                    "Arrived Right viewer",
                                                    "Arrived Left viewer",
                                                    "Arrived Right viewer",
                                                    "FadedOut"};
    EXPECT_EQ(souls, expectedSouls);
    const std::vector<std::string> expectedSky = {"Lit Right", "Dimmed ", "Lit Left", "Dimmed "};
    EXPECT_EQ(sky, expectedSky);
}
