// The pause menu of the bundled episode: it lives in the boot scene with the rig, the episode start
// builds a button per story scene and the menu entry, and a viewer's pause in the middle of a scene
// opens it on that scene's button while the story stands still; the resume fades it away and the
// story goes on from where it stood.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "app/PlayOptions.h"
#include "app/Player.h"
#include "app/RunRecorder.h"
#include "core/pause/PauseManager.h"
#include "platform/base/Log.h"
#include "platform/panels/PanelSurface.h"
#include "platform/panels/PointerInputModule.h"
#include "platform/panels/RectTransform.h"
#include "platform/render/Camera.h"
#include "ui/PauseMenu.h"

using namespace Velmora;
using namespace Velmora::App;

TEST(PauseMenuRun, APauseInTheJazzClubOpensTheMenuOnItsButtonAndTheStoryResumesWhereItStood) {
    Engine::CaptureSink log;
    PlayOptions options;
    options.console = false;
    options.progress = false;
    options.printSummary = false;
    Player player(options);

    // What the viewer's pause control does (ApplicationPauseResume for UserInput), 10 s into the jazz
    // club (250 s) and again 3 s later.
    double pausedAt = -1.0, resumedAt = -1.0, storyAtResume = -1.0;
    size_t buttons = 0;
    std::string highlighted;
    bool shownWhilePaused = false, hiddenAfter = false;
    std::string underTheGaze;  // the element a ray from the eyes to the highlighted button meets first
    int pausedFrames = 0;
    player.SetFrameObserver([&](const Engine::World& world, const RunRecorder& r) {
        PauseManager* pause = PauseManager::Instance();
        PauseMenu* menu = PauseMenu::Instance();
        if (!pause || !menu) return;
        if (pausedAt < 0.0 && r.StoryTime() >= 260.0) {
            pause->ApplicationPauseResume(PauseReason::UserInput);
            pausedAt = r.StoryTime();
            buttons = menu->SceneButtons().size();
            for (const auto& b : menu->SceneButtons())
                if (b->IsHighlighted()) highlighted = b->GetGameObject()->GetName();
            shownWhilePaused = menu->GetGameObject()->ActiveInHierarchy();
        } else if (pausedAt >= 0.0 && pausedFrames == 1 && PauseMenu::Instance()) {
            // A frame later the row has been laid out and clamped: the menu stands in front of the
            // viewer, facing them, and the highlighted button is within reach of a ray.
            ++pausedFrames;
            const Engine::Camera* eye = Engine::Camera::Main();
            Engine::PointerInputModule* module = Engine::PointerInputModule::Current();
            for (const auto& b : menu->SceneButtons())
                if (b->IsHighlighted() && eye && module) {
                    const Engine::Vector3 from = eye->GetTransform()->Position();
                    const Engine::Vector3 to =
                        Engine::PanelSurface::ElementCentre(*b->GetComponent<Engine::RectTransform>());
                    std::vector<Engine::PanelHit> hits;
                    module->RaycastPanels(&world, Engine::Ray(from, to - from), 10.0f, hits);
                    if (!hits.empty()) underTheGaze = hits.front().graphic->GetGameObject()->GetName();
                }
        } else if (pausedAt >= 0.0 && resumedAt < 0.0) {
            if (++pausedFrames == 216) {  // 3 s of frames
                storyAtResume = r.StoryTime();
                pause->ApplicationPauseResume(PauseReason::UserInput);
                resumedAt = r.StoryTime();
            }
        } else if (resumedAt >= 0.0 && !hiddenAfter && r.StoryTime() > resumedAt + 1.0) {
            hiddenAfter = !menu->GetGameObject()->ActiveInHierarchy();
        }
    });
    ASSERT_EQ(player.Run(), 0);
    EXPECT_TRUE(player.Summary().chapterFinished);

    EXPECT_EQ(buttons, 18u) << "sixteen story scenes, a second jazz-club entry 30 s in, and the menu entry";
    EXPECT_EQ(highlighted, "Button_Story_080_JazzClub");
    EXPECT_TRUE(shownWhilePaused);
    EXPECT_EQ(underTheGaze, highlighted);
    EXPECT_NEAR(storyAtResume, pausedAt, 1e-6) << "the story stood still while paused";
    EXPECT_TRUE(hiddenAfter);

    std::vector<std::string> seen;
    for (const RunRecorder::NoteRecord& n : player.Record()->Notes())
        if (n.subsystem == "PauseMenu" && n.scene != "MenuScene") {  // the main menu's selector is one too
            EXPECT_EQ(n.scene, "Story_080_JazzClub");
            seen.push_back(n.what);
        }
    EXPECT_EQ(seen, (std::vector<std::string>{"Opened", "Closed"}));
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0u)
        << (log.Messages(Engine::LogLevel::Error).empty() ? "" : log.Messages(Engine::LogLevel::Error).front());
}
