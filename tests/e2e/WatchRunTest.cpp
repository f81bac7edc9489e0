// `velmora play --watch` over the bundled episode: the sampled curves of a window, a lamp and the
// headset's eye-texture scale follow what the scenes' timelines author, and the summary, trace and
// report show them.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/PlayOptions.h"
#include "app/Player.h"
#include "app/RunReport.h"
#include "app/TraceWriter.h"
#include "app/Watch.h"
#include "platform/base/Log.h"

using namespace Velmora;
using namespace Velmora::App;

namespace {

constexpr const char* WINDOW = "Story_010_TownSchool/TownWindows:Windows[12]";
constexpr const char* LAMP = "Story_090_Crime/Lamp:Light.intensity";
constexpr const char* EYE = "XR:eyeTextureScale";

PlayOptions Quiet() {
    PlayOptions o;
    o.console = false;
    o.progress = false;
    o.printSummary = false;
    o.timing = false;
    return o;
}

// The value a watch held at a run time: its last change at or before it (samples are kept where
// the value changed).
double At(const WatchRecord::Watch& w, double time) {
    double value = NAN;
    for (const WatchRecord::Point& p : w.samples) {
        if (p.time > time + 1e-9) break;
        value = p.value;
    }
    return value;
}

// The run time a scene's timeline started at.
double StartOf(const RunRecorder& record, const std::string& scene) {
    for (const auto& s : record.Scenes())
        if (s.name == scene) return s.started;
    ADD_FAILURE() << scene << " never started";
    return 0.0;
}

const WatchRecord::Watch& Named(const WatchRecord& record, const std::string& argument) {
    for (const WatchRecord::Watch& w : record.Watches())
        if (w.target.argument == argument) return w;
    throw std::runtime_error("no watch " + argument);
}

}  // namespace

TEST(WatchRun, AWindowALampAndTheEyeTextureScaleFollowTheirTimelines) {
    Engine::CaptureSink log;
    PlayOptions options = Quiet();
    options.watches = {WINDOW, LAMP, EYE};
    Player player(options);
    ASSERT_EQ(player.Run(), 0);
    ASSERT_NE(player.Watches(), nullptr);
    const RunRecorder& record = *player.Record();
    const WatchRecord& watches = *player.Watches();

    // Window 12 of the town: dark, lit by "First houses light up" (4-10 s into the scene, ease in
    // and out), out again with "A few go to bed" (31-35 s), lit with the whole town at 37 s.
    const WatchRecord::Watch& window = Named(watches, WINDOW);
    const double town = StartOf(record, "Story_010_TownSchool");
    EXPECT_EQ(At(window, town + 3.9), 0.0);
    EXPECT_NEAR(At(window, town + 7.0), 0.5, 0.02);
    EXPECT_GT(At(window, town + 8.0), At(window, town + 6.0));
    EXPECT_EQ(At(window, town + 20.0), 1.0);
    EXPECT_NEAR(At(window, town + 33.0), 0.5, 0.02);
    EXPECT_EQ(At(window, town + 36.0), 0.0);
    EXPECT_EQ(window.last.value, 1.0);
    // It exists while its scene does.
    ASSERT_EQ(window.present.size(), 1u);
    EXPECT_EQ(window.present[0].from, record.Scenes()[0].loaded);
    EXPECT_EQ(window.present[0].to, record.Scenes()[0].unloaded);

    // The lamp goes out over "Lamp goes out" (21-23 s into Story_090_Crime): 0.6 down to 0, never
    // rising on the way.
    const WatchRecord::Watch& lamp = Named(watches, LAMP);
    const double crime = StartOf(record, "Story_090_Crime");
    EXPECT_NEAR(At(lamp, crime + 21.02), 0.6, 0.01);
    EXPECT_NEAR(At(lamp, crime + 22.0), 0.3, 0.02);
    EXPECT_EQ(At(lamp, crime + 23.5), 0.0);
    double before = 1.0;
    for (double t = crime + 21.02; t < crime + 23.5; t += 0.05) {
        EXPECT_LE(At(lamp, t), before + 1e-9) << t - crime;
        before = At(lamp, t);
    }
    EXPECT_EQ(lamp.lowest.value, 0.0);
    EXPECT_GE(lamp.lowest.storyTime, lamp.first.storyTime);
    EXPECT_EQ(lamp.last.value, 0.0);
    EXPECT_EQ(lamp.present.size(), 1u);

    // The eye-texture scale: 1, then the application's 0.8 from boot on, until the school
    // transition lowers it to 0.7 (1 s in); the lake puts 0.8 back (1 s in) and it stays so.
    const WatchRecord::Watch& eye = Named(watches, EYE);
    const double transition = StartOf(record, "Story_015_SchoolTransition");
    const double lake = StartOf(record, "Story_020_Lake");
    EXPECT_FLOAT_EQ(eye.first.value, 1.0f);
    EXPECT_FLOAT_EQ(At(eye, transition + 0.9), 0.8f);
    EXPECT_FLOAT_EQ(At(eye, transition + 1.1), 0.7f);
    EXPECT_FLOAT_EQ(At(eye, lake + 0.9), 0.7f);
    EXPECT_FLOAT_EQ(At(eye, lake + 1.1), 0.8f);
    EXPECT_FLOAT_EQ(eye.lowest.value, 0.7f);
    EXPECT_FLOAT_EQ(eye.last.value, 0.8f);
    EXPECT_EQ(eye.samples.size(), 4u);

    // The trace draws each watch as a counter, the report holds its samples.
    const nlohmann::json trace = nlohmann::json::parse(TraceJson(record, player.Summary().simulatedSeconds, &watches));
    size_t eyePoints = 0;
    for (const auto& e : trace["traceEvents"])
        if (e["ph"] == "C" && e["name"] == std::string("watch ") + EYE) ++eyePoints;
    EXPECT_EQ(eyePoints, 4u);
    const nlohmann::json report = nlohmann::json::parse(RunReportJson(record, player.Summary(), &watches));
    ASSERT_EQ(report["watches"].size(), 3u);
    EXPECT_EQ(report["watches"][2]["watch"], EYE);
    EXPECT_EQ(report["watches"][2]["samples"].size(), 4u);
    EXPECT_EQ(report["watches"][2]["last"]["value"], 0.8);
    EXPECT_EQ(report["watches"][1]["min"]["value"], 0.0);
}

TEST(WatchRun, TheSummarySaysSoWhenTheObjectNeverExisted) {
    PlayOptions options = Quiet();
    options.seconds = 40.0;  // the main menu, then the first scene
    options.watches = {WINDOW, LAMP};
    options.printSummary = true;
    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    options.summaryStream = out;
    Player player(options);
    player.Run();
    std::rewind(out);
    std::string summary;
    for (int c; (c = std::fgetc(out)) != EOF;) summary += static_cast<char>(c);
    std::fclose(out);
    EXPECT_NE(summary.find(std::string(LAMP) + "\n      its object never existed in the run"), std::string::npos)
        << summary;
    EXPECT_NE(summary.find(std::string(WINDOW) + "\n      first 0, min 0 at"), std::string::npos) << summary;
}
