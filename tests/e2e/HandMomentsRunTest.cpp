// The hand-fed moments of the bundled episode under the default viewer: the flashlight sweeps over
// the basement's hidden things, the eye portal opens between the hands in the cave, follows them
// and closes when the moment ends, and the refuge's hands feed their positions to the shaders.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <variant>
#include <vector>

#include "app/PlayOptions.h"
#include "app/Player.h"
#include "app/RunRecorder.h"
#include "app/Watch.h"
#include "platform/base/Log.h"

using namespace Velmora::App;

namespace {

const char* SCRUB = "Story_140_GrandMaCave/EyePortalMoment/EyePortal:TimelinePlayer.time";
const char* LEFT_PALM = "Shader:_LeftPosition.x";

const WatchRecord::Watch& Named(const WatchRecord& record, const std::string& argument) {
    for (const WatchRecord::Watch& w : record.Watches())
        if (w.target.argument == argument) return w;
    throw std::runtime_error("no watch " + argument);
}

}  // namespace

TEST(HandMomentsRun, TheDefaultViewerRevealsTheHiddenThingsAndOpensAndClosesTheEyePortal) {
    Engine::CaptureSink log;
    PlayOptions options;
    options.console = false;
    options.progress = false;
    options.printSummary = false;
    options.watches = {SCRUB, LEFT_PALM};
    Player player(options);
    ASSERT_EQ(player.Run(), 0);
    ASSERT_NE(player.Record(), nullptr);

    std::vector<std::string> revealed, portal;
    for (const RunRecorder::NoteRecord& n : player.Record()->Notes()) {
        if (n.subsystem == "Flashlight" && n.what == "Revealed") {
            EXPECT_EQ(n.scene, "Story_052_GrandfatherBasement");
            for (const auto& [name, value] : n.values)
                if (name == "object") revealed.push_back(std::get<std::string>(value));
        }
        if (n.subsystem == "EyePortal") {
            EXPECT_EQ(n.scene, "Story_140_GrandMaCave");
            portal.push_back(n.what);
        }
    }
    // Each once; the thing ahead may be lit first by the other hand's light, the sweep then goes
    // from the left to the right.
    ASSERT_EQ(revealed.size(), 3u);
    std::vector<std::string> sorted = revealed;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<std::string>{"LetterBox", "OldPhotograph", "ToyTrain"}));
    EXPECT_LT(std::find(revealed.begin(), revealed.end(), "OldPhotograph"),
              std::find(revealed.begin(), revealed.end(), "LetterBox"));
    EXPECT_EQ(portal, (std::vector<std::string>{"Opened", "Closed"}));

    // The portal's timeline opens with the hands and is back at its start when it has closed.
    ASSERT_NE(player.Watches(), nullptr);
    const WatchRecord::Watch& scrub = Named(*player.Watches(), SCRUB);
    ASSERT_FALSE(scrub.samples.empty());
    double highest = 0.0;
    for (const WatchRecord::Point& p : scrub.samples) {
        highest = std::max(highest, p.value);
        EXPECT_GE(p.value, 0.0);
        EXPECT_LE(p.value, 1.0);
    }
    EXPECT_GT(highest, 0.3) << "opened by the hands held apart and looked at";
    EXPECT_LT(scrub.samples.back().value, 0.01) << "closed";
    // The viewer's cave (story seconds): the hands, held 0.24 m apart before the eyes at 385, open
    // to 0.6 m by 389, and the portal's timeline follows them; the right controller is lost at
    // 389.5, and two seconds later its point drifts to the other, so the portal closes before the
    // moment ends at 394.
    auto at = [&](double story) {
        const WatchRecord::Point* last = nullptr;
        for (const WatchRecord::Point& p : scrub.samples)
            if (p.storyTime <= story) last = &p;
        return last ? last->value : -1.0;
    };
    EXPECT_GT(at(389.5) - at(385.0), 0.3) << "opened across a real range with the hands";
    for (double t = 385.5; t <= 389.0; t += 0.5) EXPECT_GT(at(t), at(t - 0.5)) << t;
    EXPECT_NEAR(at(391.4), at(389.5), 0.02) << "a hand lost for less than the delay changes nothing";
    EXPECT_LT(at(393.9), 0.3 * at(389.5)) << "then the portal closes";
    // The palm's position for the shaders follows the hand in the refuge (it moves by over 10 cm).
    const WatchRecord::Watch& palm = Named(*player.Watches(), LEFT_PALM);
    double low = 1e9, high = -1e9;
    for (const WatchRecord::Point& p : palm.samples) {
        low = std::min(low, p.value);
        high = std::max(high, p.value);
    }
    EXPECT_GT(high - low, 0.1);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0u)
        << (log.Messages(Engine::LogLevel::Error).empty() ? "" : log.Messages(Engine::LogLevel::Error).front());
}
