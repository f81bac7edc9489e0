// The jazz club's interactive moment played in the whole bundled episode: with the default viewer
// the moment begins; with a viewer who never raises the hands, the fake hands demonstrate and fade
// and no moment begins. Read from the run journal.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "app/PlayOptions.h"
#include "app/Player.h"
#include "platform/base/Log.h"
#include "platform/scene/World.h"

using namespace Velmora::App;

namespace {

constexpr const char* JAZZ_CLUB = "Story_080_JazzClub";

struct Note {
    std::string scene, subsystem, what, kind;
    double storyTime = 0.0;
};

// Every note of the run's record, with the story's time of the frame in which it was made.
struct Notes {
    std::vector<Note> notes;
    // scene null: of every scene.
    std::vector<const Note*> Of(const char* what, const char* scene = nullptr) const {
        std::vector<const Note*> out;
        for (const Note& n : notes)
            if (n.what == what && (!scene || n.scene == scene)) out.push_back(&n);
        return out;
    }
};

// Plays the whole episode with the viewer script of the episode's viewers/ folder (empty: the
// default one) and keeps the run's notes; the caller's capture sink holds its log.
Notes Play(const std::string& viewer) {
    PlayOptions o;
    o.console = false;
    o.progress = false;
    o.printSummary = false;
    if (!viewer.empty()) o.viewer = BundledEpisode() / "viewers" / viewer;
    Notes notes;
    Player player(o);
    player.SetFrameObserver([&](const Engine::World&, const RunRecorder& r) {
        for (size_t i = notes.notes.size(); i < r.Notes().size(); ++i) {
            const RunRecorder::NoteRecord& n = r.Notes()[i];
            Note note{n.scene, n.subsystem, n.what, {}, r.StoryTime()};
            for (const auto& value : n.values)
                if (value.first == "kind") note.kind = std::get<std::string>(value.second);
            notes.notes.push_back(std::move(note));
        }
    });
    EXPECT_EQ(player.Run(), 0);
    return notes;
}

}  // namespace

TEST(InteractiveMomentRun, TheDefaultViewerBeginsTheJazzClubsMomentAndItsSignalEndsIt) {
    Engine::CaptureSink log;
    const Notes notes = Play("");
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0u);
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning), 0u);

    // Other scenes have moments of their own; this one is the jazz club's.
    const auto begun = notes.Of("MomentBegun", JAZZ_CLUB);
    ASSERT_EQ(begun.size(), 1u);
    EXPECT_EQ(begun[0]->scene, JAZZ_CLUB);
    EXPECT_EQ(begun[0]->subsystem, "Interactivity");
    // The scene's timeline wakes the moment 2 s in (the scene plays from 250 s of the story).
    EXPECT_GE(begun[0]->storyTime, 252.0);
    EXPECT_LT(begun[0]->storyTime, 285.0);
    const auto ended = notes.Of("MomentEnded", JAZZ_CLUB);
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0]->scene, JAZZ_CLUB);
    EXPECT_NEAR(ended[0]->storyTime, 282.0, 0.1) << "the StopInteractivity signal, 32 s in";
    // Whatever the fake hands showed before the hands came into view, they are gone once it begins.
    EXPECT_EQ(notes.Of("DemonstrationStarted").size(), notes.Of("DemonstrationFaded").size());
}

TEST(InteractiveMomentRun, HandsKeptDownSeeTheDemonstrationAndNoMomentBegins) {
    Engine::CaptureSink log;
    const Notes notes = Play("drums-hidden-hands.viewer.json");
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0u);
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning), 0u);

    EXPECT_TRUE(notes.Of("MomentBegun").empty());
    const auto started = notes.Of("DemonstrationStarted", JAZZ_CLUB);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0]->scene, JAZZ_CLUB);
    EXPECT_EQ(started[0]->subsystem, "FakeHands");
    EXPECT_EQ(started[0]->kind, "VortexAnimation");
    EXPECT_NEAR(started[0]->storyTime, 252.0, 0.1);
    // 2.5 s fading in, then the gesture; 4 s later the fade-out trigger, and the fake hands fade
    // out at the end of the gesture's loop under way (1.5 s loops: 4.5 s into the gesture).
    const auto faded = notes.Of("DemonstrationFaded", JAZZ_CLUB);
    ASSERT_EQ(faded.size(), 1u);
    EXPECT_EQ(faded[0]->kind, "VortexAnimation");
    EXPECT_NEAR(faded[0]->storyTime - started[0]->storyTime, 7.0, 0.1);
    // The end signal still shuts the interactions down (an end may come without a begin).
    EXPECT_EQ(notes.Of("MomentEnded", JAZZ_CLUB).size(), 1u);
}
