// The orchestra moment of the bundled episode: the default viewer's pointer rests on each group of
// Story_160_Orchestra until it plays, and its hands touch the four strings.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "app/PlayOptions.h"
#include "app/Player.h"
#include "app/RunRecorder.h"
#include "platform/base/Log.h"

using namespace Velmora::App;

// Plays the whole bundled episode once without console output, then checks the run from its
// journal notes and captured log alone. One pass over the notes sorts them into containers chosen
// for what each must prove: sets and a map where a repeat has to show, vectors where order or
// count matters. The expectations after the loop compare those containers with the exact outcome,
// so they mean something only once the run has returned 0 and a record exists.
TEST(OrchestraRun, EveryGroupTakesItsOwnLayerAndEachStringIsTouchedAndExplodesOnce) {
    // Declared before the player, so it is destroyed after it and outlives everything the player
    // logs.
    Engine::CaptureSink log;
    PlayOptions options;
    options.console = false;
    options.progress = false;
    options.printSummary = false;
    Player player(options);
    ASSERT_EQ(player.Run(), 0);
    ASSERT_NE(player.Record(), nullptr);

    std::vector<double> layers;
    std::set<std::string> groups;
    std::map<std::string, std::string> touchedBy;
    std::vector<std::string> exploded;
    std::set<std::string> layerEvents;
    for (const RunRecorder::NoteRecord& n : player.Record()->Notes()) {
        if (n.subsystem == "Orchestra" || n.subsystem == "Strings") {
            EXPECT_EQ(n.scene, "Story_160_Orchestra");
        }
        if (n.subsystem == "Orchestra" && n.what == "GroupOn") {
            // The insert reports false for a group already in the set, so a repeat fails here by
            // name; the set compared at the end would hide it.
            EXPECT_TRUE(groups.insert(n.Text("group")).second) << n.Text("group") << " turned on twice";
            layers.push_back(n.Number("layer"));
        }
        if (n.subsystem == "Strings" && n.what == "Touched") {
            // A second touch fails here, and emplace keeps the first hand rather than overwriting
            // it.
            EXPECT_TRUE(touchedBy.emplace(n.Text("string"), n.Text("hand")).second) << n.Text("string");
        }
        if (n.subsystem == "Strings" && n.what == "Exploded") exploded.push_back(n.Text("string"));
        // Event and emitter form one key, so the same event posted on two emitters counts twice,
        // while a repeat on one emitter counts once.
        if (n.subsystem == "Sound" && n.what == "EventPosted" && n.Text("event").starts_with("SC_160_Orchestra_Layer"))
            layerEvents.insert(n.Text("event") + " on " + n.Text("emitter"));
    }
    EXPECT_EQ(groups, (std::set<std::string>{"Violins", "Violas", "Cellos", "Brass"}));
    // The vector keeps journal order, so layers taken as 0, 2, 1, 3 would fail although all four
    // are present.
    EXPECT_EQ(layers, (std::vector<double>{0, 1, 2, 3}));  // each group the next layer
    EXPECT_EQ(layerEvents.size(), 4u);
    EXPECT_EQ(touchedBy, (std::map<std::string, std::string>{{"TopLeftString", "Left"},
                                                             {"BottomLeftString", "Left"},
                                                             {"TopRightString", "Right"},
                                                             {"BottomRightString", "Right"}}));
    EXPECT_EQ(exploded.size(), 4u);
    // Four explosions with one string repeated would pass the count above but leave only three
    // names here.
    EXPECT_EQ(std::set<std::string>(exploded.begin(), exploded.end()).size(), 4u);
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning), 0u)
        << (log.Messages(Engine::LogLevel::Warning).empty() ? "" : log.Messages(Engine::LogLevel::Warning).front());
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0u)
        << (log.Messages(Engine::LogLevel::Error).empty() ? "" : log.Messages(Engine::LogLevel::Error).front());
}
