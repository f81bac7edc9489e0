// The developer's viewer script in the bundled episode (`velmora play --developer --viewer
// viewers/developer.viewer.json`): every developer shortcut once, each noted by the journal and
// each seen to act — the free camera moves and turns, the story runs faster, past the lake's end
// through the scene cycle, and backwards, the developer pause holds the story but not game time,
// the viewer's pause holds both, and Escape quits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "app/PlayOptions.h"
#include "app/Player.h"
#include "app/RunRecorder.h"
#include "core/pause/PauseManager.h"
#include "platform/base/Log.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/scene/World.h"
#include "tests/support/TempFolder.h"

using namespace Velmora::App;

namespace {

constexpr double FRAME = 1.0 / 72.0;

struct Sample {
    double run = 0.0;
    double game = 0.0;
    double story = 0.0;
    bool paused = false;
    Velmora::PauseReason reason = Velmora::PauseReason::AppFocus;
    Engine::Vector3 head;
    Engine::Vector3 forward;
    bool lake = false;
    bool totoHouse = false;
};

struct DeveloperRun {
    std::vector<Sample> samples;
    std::vector<RunRecorder::NoteRecord> notes;
    RunSummary summary;
    int exitCode = -1;
    size_t errors = 0;

    // The first sample at or after this run time.
    const Sample& At(double run) const {
        auto it = std::find_if(samples.begin(), samples.end(), [run](const Sample& s) { return s.run >= run - 1e-9; });
        return it == samples.end() ? samples.back() : *it;
    }
    // Per frame, how far the story moved, over the frames strictly inside (from, to) of the run.
    std::vector<double> StorySteps(double from, double to) const {
        std::vector<double> steps;
        for (size_t i = 1; i < samples.size(); ++i)
            if (samples[i - 1].run > from + 2 * FRAME && samples[i].run < to - FRAME)
                steps.push_back(samples[i].story - samples[i - 1].story);
        return steps;
    }
};

// A script of a test's own knows no main menu: `menu` false starts the story at once.
DeveloperRun Play(const std::filesystem::path& viewer, bool developer, bool menu = true) {
    Engine::CaptureSink log;
    PlayOptions options;
    options.console = false;
    options.progress = false;
    options.printSummary = false;
    options.viewer = viewer;
    options.developer = developer;
    if (!menu) options.startInMenu = false;
    options.seconds = 120.0;
    Player player(options);
    DeveloperRun run;
    player.SetFrameObserver([&](const Engine::World& constWorld, const RunRecorder& r) {
        auto& world = const_cast<Engine::World&>(constWorld);
        Sample s;
        s.run = world.GetClock().UnscaledTime();
        s.game = world.GetClock().GameTime();
        s.story = r.StoryTime();
        if (const Velmora::PauseManager* pm = Velmora::PauseManager::Instance()) {
            s.paused = pm->isPaused;
            s.reason = pm->lastPauseReason;
        }
        if (const Engine::Camera* camera = Engine::Camera::Main()) {
            s.head = camera->GetTransform()->Position();
            s.forward = camera->GetTransform()->Forward();
        }
        s.lake = world.Find("Story_020_Lake") != nullptr;
        s.totoHouse = world.Find("Story_030_TotoHouse") != nullptr;
        run.samples.push_back(s);
    });
    run.exitCode = player.Run();
    run.summary = player.Summary();
    if (player.Record()) run.notes = player.Record()->Notes();
    run.errors = log.Count(Engine::LogLevel::Error) + log.Count(Engine::LogLevel::Warning);
    return run;
}

std::string Shortcut(const RunRecorder::NoteRecord& n) {
    for (const auto& [name, value] : n.values)
        if (name == "shortcut") return std::get<std::string>(value);
    return {};
}

TEST(DeveloperRun, TheDeveloperViewerUsesEveryShortcutOnceAndEachActs) {
    const DeveloperRun run = Play(VELMORA_SOURCE_DIR "/episodes/ep01/viewers/developer.viewer.json", true);
    // Run seconds before the story starts: the main menu, where the viewer picks the first scene.
    constexpr double M = 21.24;
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.errors, 0u);

    // ---- the journal: each shortcut, when its control started to act
    std::map<std::string, std::vector<double>> used;
    for (const auto& n : run.notes)
        if (n.subsystem == "Shortcuts" && n.what == "Used") used[Shortcut(n)].push_back(n.time);
    const std::map<std::string, std::vector<double>> expected = {
        {"cameraMoveForward", {M + 66.22}},
        {"cameraMoveBackward", {M + 68.22}},
        {"cameraMoveUp", {M + 70.22}},
        {"cameraMoveDown", {M + 70.72}},
        {"cameraMoveLeft", {M + 71.22}},
        {"cameraMoveRight", {M + 71.72}},
        {"cameraRotationWithMouse", {M + 72.22}},
        {"devPause", {M + 75, M + 77}},
        {"userPause", {M + 79, M + 81}},
        {"timelineForward", {M + 84}},
        {"timelineForwardFast", {M + 88}},
        {"timelineBackward", {M + 90}},
        {"timelineBackwardFast", {M + 92}},
        {"userExit", {M + 95}},
    };
    ASSERT_EQ(used.size(), expected.size());
    for (const auto& [name, times] : expected) {
        ASSERT_EQ(used[name].size(), times.size()) << name;
        for (size_t i = 0; i < times.size(); ++i) EXPECT_NEAR(used[name][i], times[i], 0.02) << name;
    }

    // ---- the free camera
    struct Move {
        double from, to;
        Engine::Vector3 direction;  // in the view's axes: x right, y up, z forward
        double distance;            // at least
    };
    for (const Move& m : {Move{M + 66.2, M + 67.5, {0, 0, 1}, 2.5}, Move{M + 68.2, M + 69.5, {0, 0, -1}, 2.5},
                          Move{M + 70.2, M + 70.6, {0, 1, 0}, 0.5}, Move{M + 70.7, M + 71.1, {0, -1, 0}, 0.5},
                          Move{M + 71.2, M + 71.6, {-1, 0, 0}, 0.5}, Move{M + 71.7, M + 72.1, {1, 0, 0}, 0.5}}) {
        const Sample& a = run.At(m.from);
        const Sample& b = run.At(m.to);
        const Engine::Vector3 right = Engine::Vector3::Cross(Engine::Vector3::Up(), a.forward).Normalized();
        const Engine::Vector3 want =
            right * m.direction.x + Engine::Vector3::Up() * m.direction.y + a.forward * m.direction.z;
        const Engine::Vector3 moved = b.head - a.head;
        SCOPED_TRACE(testing::Message() << "move from " << m.from);
        EXPECT_GT(moved.Magnitude(), m.distance);
        EXPECT_LT(Engine::Vector3::Angle(moved, want), 2.0f);
    }
    EXPECT_GT(Engine::Vector3::Angle(run.At(M + 72.1).forward, run.At(M + 73).forward), 5.0f)
        << "the mouse turned the view";
    // Flying to the lake's hidden feather shows it; flying back hides it.
    std::vector<std::string> eggs;
    for (const auto& n : run.notes)
        if (n.subsystem == "Birds" && n.what.rfind("EasterEgg", 0) == 0) eggs.push_back(n.what);
    EXPECT_EQ(eggs, (std::vector<std::string>{"EasterEggFound", "EasterEggLost"}));

    // ---- the pauses: the developer's holds the story only, the viewer's game time too
    const Sample& devPaused = run.At(M + 75.5);
    EXPECT_TRUE(devPaused.paused);
    EXPECT_EQ(devPaused.reason, Velmora::PauseReason::DevInput);
    EXPECT_NEAR(run.At(M + 76.9).story, run.At(M + 75.1).story, 1e-9);
    EXPECT_NEAR(run.At(M + 76.9).game - run.At(M + 75.1).game, 1.8, 0.03) << "game time runs on";
    const Sample& userPaused = run.At(M + 80);
    EXPECT_TRUE(userPaused.paused);
    EXPECT_EQ(userPaused.reason, Velmora::PauseReason::UserInput);
    EXPECT_NEAR(run.At(M + 80.9).game, run.At(M + 79.1).game, 1e-9) << "game time stands";
    EXPECT_NEAR(run.At(M + 80.9).story, run.At(M + 79.1).story, 1e-9);
    EXPECT_FALSE(run.At(M + 82).paused);

    // ---- the story's speed: each frame moves it by the frame time × the held multiplier, in place of
    // its normal step
    struct Speed {
        double from, to, multiplier;
    };
    for (const Speed& s : {Speed{M + 84, M + 86, 10}, Speed{M + 88, M + 88.2, 100}, Speed{M + 90, M + 90.5, -10},
                           Speed{M + 92, M + 92.1, -100}}) {
        const std::vector<double> steps = run.StorySteps(s.from, s.to);
        ASSERT_FALSE(steps.empty()) << s.from;
        for (double step : steps) EXPECT_NEAR(step, FRAME * s.multiplier, 1e-6) << "held from " << s.from;
    }
    // Fast-forward past the lake's end runs the scene cycle: the next scene loads, plays and the
    // lake is unloaded behind it, as at normal speed.
    EXPECT_TRUE(run.At(M + 84).lake);
    EXPECT_FALSE(run.At(M + 84).totoHouse);
    EXPECT_LT(run.At(M + 84).story, 95.0);
    EXPECT_GT(run.At(M + 86.2).story, 95.0);
    EXPECT_FALSE(run.At(M + 86.2).lake);
    EXPECT_TRUE(run.At(M + 86.2).totoHouse);

    // ---- Escape quits
    EXPECT_TRUE(run.summary.quitByApplication);
    EXPECT_NEAR(run.samples.back().run, M + 95.0, 0.05);
}

TEST(DeveloperRun, ShortcutsHeldTogetherAddUpAndNeedTheDeveloperOption) {
    Testing::TempFolder folder;
    folder.Write("arrows.viewer.json", R"({
        "events": [
            {"at": 30, "kind": "key", "key": "LeftArrow", "duration": 0.5},
            {"at": 30, "kind": "key", "key": "UpArrow", "duration": 0.5},
            {"at": 32, "kind": "key", "key": "Escape", "duration": 0.1}
        ]
    })");
    struct Case {
        bool developer;
        double multiplier;  // of the frame time, per frame, while both arrows are held: their moves add up
        size_t notes;
    };
    for (const Case c : {Case{true, -10.0 + 100.0, 3}, Case{false, 1.0, 1}}) {
        SCOPED_TRACE(c.developer ? "--developer" : "without --developer");
        const DeveloperRun run = Play(folder.Path() / "arrows.viewer.json", c.developer, false);
        ASSERT_EQ(run.exitCode, 0);
        const std::vector<double> steps = run.StorySteps(30, 30.5);
        ASSERT_FALSE(steps.empty());
        for (double step : steps) EXPECT_NEAR(step, FRAME * c.multiplier, 1e-6);
        const size_t notes =
            static_cast<size_t>(std::count_if(run.notes.begin(), run.notes.end(), [](const RunRecorder::NoteRecord& n) {
                return n.subsystem == "Shortcuts";
            }));
        EXPECT_EQ(notes, c.notes);
        EXPECT_TRUE(run.summary.quitByApplication) << "Escape quits either way";
    }
}

}  // namespace
