// The energy moment of the bundled episode, in Story_100_TotoShadow: the default viewer draws two
// vortices and feeds them, throws two energy balls and brings a hand up to the particle string;
// the clumsy viewer draws its loops too small, loses tracking half-way round the one loop of the
// right size, stops its shakes too soon and keeps its hand too far from the string. Both runs stay
// clean; the clumsy one shows fewer of every event.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>

#include "app/PlayOptions.h"
#include "app/Player.h"
#include "app/RunRecorder.h"
#include "platform/base/Log.h"

using namespace Velmora::App;

namespace {

constexpr const char* TOTO_SHADOW = "Story_100_TotoShadow";

struct EnergyNotes {
    std::map<std::string, int> counts;  // "Subsystem What" of the scene's energy notes
    std::map<std::string, int> elsewhere;
    size_t warnings = 0, errors = 0;
    std::string firstProblem;
};

EnergyNotes Play(const std::string& viewer) {
    Engine::CaptureSink log;
    PlayOptions o;
    o.console = false;
    o.progress = false;
    o.printSummary = false;
    if (!viewer.empty()) o.viewer = BundledEpisode() / "viewers" / viewer;
    Player player(o);
    EXPECT_EQ(player.Run(), 0);
    EnergyNotes run;
    for (const RunRecorder::NoteRecord& n : player.Record()->Notes()) {
        if (n.subsystem != "Vortex" && n.subsystem != "EnergyBall" && n.subsystem != "PlasmaRay") continue;
        (n.scene == TOTO_SHADOW ? run.counts : run.elsewhere)[n.subsystem + " " + n.what]++;
    }
    run.warnings = log.Count(Engine::LogLevel::Warning);
    run.errors = log.Count(Engine::LogLevel::Error);
    for (Engine::LogLevel level : {Engine::LogLevel::Error, Engine::LogLevel::Warning})
        if (run.firstProblem.empty() && !log.Messages(level).empty()) run.firstProblem = log.Messages(level).front();
    return run;
}

}  // namespace

TEST(EnergyRun, TheDefaultViewerDrawsFeedsAndThrowsAndTheClumsyOneShowsFewerOfEachWithNoError) {
    const EnergyNotes good = Play("");
    const EnergyNotes clumsy = Play("energy-clumsy.viewer.json");
    for (const EnergyNotes* r : {&good, &clumsy}) {
        EXPECT_EQ(r->warnings, 0u) << r->firstProblem;
        EXPECT_EQ(r->errors, 0u) << r->firstProblem;
        EXPECT_TRUE(r->elsewhere.empty()) << "the energy moment belongs to its scene";
    }
    const auto count = [](const EnergyNotes& r, const char* what) {
        const auto it = r.counts.find(what);
        return it == r.counts.end() ? 0 : it->second;
    };
    // The default viewer's script, event by event: two loops, each fed by circling inside it; the
    // first starves once left alone, the second fades out when the moment ends; two shakes, each
    // ending in a push and a stop; three rays reach the palm held by the string.
    const std::map<std::string, int> expected = {
        {"Vortex Drawn", 2},       {"Vortex Fed", 2},        {"Vortex Starved", 1}, {"Vortex FadedOut", 1},
        {"EnergyBall Charged", 2}, {"EnergyBall Thrown", 2}, {"PlasmaRay Fired", 3}};
    EXPECT_EQ(good.counts, expected);
    for (const auto& [what, n] : expected) {
        SCOPED_TRACE(what);
        EXPECT_LT(count(clumsy, what.c_str()), n);
    }
    EXPECT_EQ(count(clumsy, "Vortex Drawn"), 0) << "too small, or tracking lost half-way";
    EXPECT_EQ(count(clumsy, "EnergyBall Thrown"), 0) << "stopped too soon";
    EXPECT_EQ(count(clumsy, "PlasmaRay Fired"), 0);
}
