// The drum moment of the bundled episode: the default viewer puts the controllers down in
// Story_080_JazzClub, raises the bare hands and plays the drums; every stroke is one hit.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "app/PlayOptions.h"
#include "app/Player.h"
#include "app/RunRecorder.h"
#include "platform/base/Log.h"

using namespace Velmora::App;

TEST(DrumsRun, TheDefaultViewerPlaysTheJazzClubsDrumsOneHitPerStrokeAndTheRunStaysClean) {
    Engine::CaptureSink log;
    PlayOptions options;
    options.console = false;
    options.progress = false;
    options.printSummary = false;
    Player player(options);
    ASSERT_EQ(player.Run(), 0);
    EXPECT_TRUE(player.Summary().chapterFinished);
    ASSERT_NE(player.Record(), nullptr);

    // The run's record keeps the journal.
    std::vector<std::pair<std::string, std::string>> hits;
    std::set<std::string> drums;
    for (const RunRecorder::NoteRecord& n : player.Record()->Notes()) {
        if (n.subsystem != "Drums") continue;
        EXPECT_EQ(n.what, "Hit");
        EXPECT_EQ(n.scene, "Story_080_JazzClub");
        std::string drum, hand;
        double strength = -1.0;
        for (const auto& [name, value] : n.values) {
            if (name == "drum") drum = std::get<std::string>(value);
            if (name == "hand") hand = std::get<std::string>(value);
            if (name == "strength") strength = std::get<double>(value);
        }
        EXPECT_GT(strength, 0.0);
        EXPECT_LE(strength, 1.0);
        hits.emplace_back(drum, hand);
        drums.insert(drum);
    }
    // The script's strokes, in their order (Drum_1 and Drum_4 land together at 262 s).
    const std::vector<std::pair<std::string, std::string>> strokes = {
        {"Drum_3", "Right"}, {"Drum_2", "Left"}, {"Drum_4", "Right"}, {"Drum_1", "Left"}, {"Drum_3", "Right"},
        {"Drum_2", "Left"},  {"Drum_1", "Left"}, {"Drum_4", "Right"}, {"Drum_3", "Right"}};
    EXPECT_EQ(hits, strokes);
    EXPECT_EQ(drums.size(), 4u);
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning), 0u)
        << (log.Messages(Engine::LogLevel::Warning).empty() ? "" : log.Messages(Engine::LogLevel::Warning).front());
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0u)
        << (log.Messages(Engine::LogLevel::Error).empty() ? "" : log.Messages(Engine::LogLevel::Error).front());
}
