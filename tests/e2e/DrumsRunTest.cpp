// The drum moment of the bundled episode: the default viewer puts the controllers down in
// Story_080_JazzClub, raises the bare hands and plays the drums; every stroke is one hit.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/Player.h"
#include "app/PlayOptions.h"
#include "platform/base/Log.h"
#include "platform/scene/Journal.h"

using namespace Velmora::App;

namespace {

struct Note {
    std::string scene, subsystem, what, drum, hand;
    double strength = -1;
};

struct KeepNotes final : Engine::IJournalSink {
    std::vector<Note> notes;
    void OnNote(const Engine::JournalNote& n) override {
        Note note{std::string(n.scene), std::string(n.subsystem), std::string(n.what), {}, {}, -1};
        for (const Engine::JournalValue& v : n.values) {
            if (v.name == "drum") note.drum = v.text;
            if (v.name == "hand") note.hand = v.text;
            if (v.name == "strength") note.strength = v.number;
        }
        notes.push_back(std::move(note));
    }
};

TEST(DrumsRun, TheDefaultViewerPlaysTheJazzClubsDrumsOneHitPerStrokeAndTheRunStaysClean) {
    Engine::CaptureSink log;
    PlayOptions options;
    options.console = false;
    options.progress = false;
    options.printSummary = false;
    Player player(options);
    KeepNotes sink;
    {
        Engine::JournalSinkScope recording(&sink);
        ASSERT_EQ(player.Run(), 0);
    }
    EXPECT_TRUE(player.Summary().chapterFinished);

    std::vector<std::pair<std::string, std::string>> hits;
    std::set<std::string> drums;
    for (const Note& n : sink.notes) {
        if (n.subsystem != "Drums") continue;
        EXPECT_EQ(n.what, "Hit");
        EXPECT_EQ(n.scene, "Story_080_JazzClub");
        EXPECT_GT(n.strength, 0.0);
        EXPECT_LE(n.strength, 1.0);
        hits.emplace_back(n.drum, n.hand);
        drums.insert(n.drum);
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

}  // namespace
