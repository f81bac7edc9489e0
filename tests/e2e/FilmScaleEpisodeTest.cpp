// tools/gen-episode: a small film-scale copy of the bundled episode passes the content check and
// plays to the chapter's finish, its hand rays hitting the scenes' objects and its tracks moving
// them. (Needs python3, like the generator; skipped without it.)
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/Check.h"
#include "app/PlayOptions.h"
#include "app/Player.h"
#include "devtools/TestHandRays.h"
#include "devtools/TestTransformTrack.h"
#include "platform/base/Log.h"
#include "platform/scene/World.h"
#include "platform/sequencer/TimelinePlayer.h"
#include "tests/support/TempFolder.h"

using namespace Velmora;

// Generates an episode into a temporary folder through the shell, checks its content, then plays
// it headless. While it plays, a frame observer adds to three counters, which are compared only
// after the run has returned. A failed generator or run ends the test at once, since the later
// expectations would have nothing to measure.
TEST(FilmScaleEpisode, ASmallGeneratedCopyIsCleanContentAndPlaysToTheChapterFinish) {
    if (std::system("python3 -c 'pass' >/dev/null 2>&1") != 0) GTEST_SKIP() << "python3 is not installed";
    Testing::TempFolder folder("velmora-filmscale");
    const std::string out = (folder.Path() / "ep").string();
    // The single quotes keep a path with spaces as one shell argument. Only standard output is
    // dropped, so the generator's errors still reach the terminal.
    const std::string command = "python3 '" + std::string(VELMORA_SOURCE_DIR) + "/tools/gen-episode' '" + out +
                                "' --objects 120 --depth 3 --triggers 20 --lights 2 --particle-systems 1 "
                                "--particles 40 --tracks 12 --clips 3 >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    std::FILE* sink = std::tmpfile();
    EXPECT_EQ(App::RunCheck({out}, sink), 0) << "the generated episode has no content errors";
    std::fclose(sink);

    // Created after the check and before the player, so the zero counts below are about the play.
    Engine::CaptureSink log;
    App::PlayOptions options;
    options.episode = out;
    options.console = false;
    options.progress = false;
    options.printSummary = false;
    App::Player player(options);
    size_t framesWithHits = 0, framesWithRays = 0, movedTracks = 0;
    player.SetFrameObserver([&](const Engine::World& world, const App::RunRecorder&) {
        for (const TestHandRays* rays : world.FindObjectsOfType<TestHandRays>()) {
            framesWithRays += rays->RayCount() > 0;
            // Adds one only when both hands hit something in the same frame; a frame with one hand
            // on target adds nothing.
            framesWithHits += !rays->Hits(0).empty() && !rays->Hits(1).empty();
        }
        // The clips under the playhead of a scene's tracks have moved their objects off the start.
        Engine::GameObject* scene = world.Find("Story_020_Lake");
        // The scene is resident for only part of the run, so a missing scene, director or graph
        // just skips the frame.
        Engine::TimelinePlayer* director = scene ? scene->GetComponent<Engine::TimelinePlayer>() : nullptr;
        // Adds up per active clip and frame, not per distinct track: two displaced clips over ten
        // frames give 20.
        if (Engine::TimelineGraph* graph = director ? director->GetGraph() : nullptr)
            for (size_t i = 0; i < graph->GetTrackCount(); ++i)
                for (Engine::ClipBehaviour* b : graph->GetMixer(i).ActiveInputs())
                    if (auto* move = dynamic_cast<TestTransformBehaviour*>(b); move && move->Target())
                        movedTracks += move->Target()->LocalPosition() != move->startPosition;
    });
    ASSERT_EQ(player.Run(), 0);
    EXPECT_TRUE(player.Summary().chapterFinished);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0u);
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning), 0u)
        << (log.Messages(Engine::LogLevel::Warning).empty() ? "" : log.Messages(Engine::LogLevel::Warning).front());
    // Tells rays that were never cast from rays that missed.
    EXPECT_GT(framesWithRays, 0u);
    EXPECT_GT(framesWithHits, 1000u) << "the viewer points both hands at each scene's objects";
    EXPECT_GT(movedTracks, 0u) << "the animated tracks move their objects";
}
