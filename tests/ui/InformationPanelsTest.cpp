/*
 * Runs the build date panel and the frame counter in simulated worlds and checks what they show,
 * when, and where. The two fixtures assemble panels by hand from canvas, labels and component,
 * while the last test instantiates the episode's own templates and checks their wiring. Panels are
 * put together inactive and switched on at the end, so their components start with the references
 * already set. What a panel looks up for itself, such as the main camera or the master timeline,
 * has to exist before the panel does.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/RunSession.h"
#include "core/ApplicationManager.h"
#include "core/ConfigurationLoader.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/assets/Instantiate.h"
#include "platform/assets/Template.h"
#include "platform/base/Log.h"
#include "platform/headset/HeadsetRuntime.h"
#include "platform/panels/Canvas.h"
#include "platform/panels/Text.h"
#include "platform/render/Camera.h"
#include "platform/scene/World.h"
#include "platform/sequencer/TimelineAsset.h"
#include "platform/sequencer/TimelinePlayer.h"
#include "platform/time/Time.h"
#include "tests/input/HandRig.h"
#include "timeline/MasterTimeline.h"
#include "ui/BuildDateDrawer.h"
#include "ui/FpsCounter.h"

using namespace Velmora;

// ---- build date

namespace {

// An application whose build output carries a date, a main camera, and frames of 1/64 s.
struct BuildDateFixture : ::testing::Test {
    App::RunSession session{App::RunServices{{}, 1.0 / 64.0, {}}};
    // Refers to the world inside the session, so the session has to be declared first.
    Engine::World& world = session.World();
    Engine::Camera* camera = nullptr;

    BuildDateFixture() {
        auto output = std::make_shared<BuildPipeline::BuildOutput>();
        output->buildDate = "2026-12-23";
        // Both loaders are installed before the ApplicationManager exists, because its first frame
        // reads the build output through them. The lambda holds a shared pointer, which keeps the
        // output alive after the constructor returns.
        ConfigurationLoader::Install([](const std::string&) { return std::make_shared<SettingsHolder>(); },
                                     [output](const std::string&) { return output; });
        world.CreateGameObject("ApplicationManager")->AddComponent<ApplicationManager>();
        Engine::GameObject* head = world.CreateGameObject("Main Camera");
        head->SetTag(Engine::Camera::MAIN_CAMERA_TAG);
        head->GetTransform()->SetPosition({0, 1.6f, 0});
        camera = head->AddComponent<Engine::Camera>();
        world.Step();  // the manager's first frame reads the build output
    }

    // A panel (canvas and drawer) with its label below, made during a run as the initialisation does.
    BuildDateDrawer* MakePanel(bool withText) {
        Engine::GameObject* panel = world.CreateGameObject("BuildDateCanvas");
        // Stays inactive until the label is assigned, so the drawer's first frame sees the final
        // state, with or without a text.
        panel->SetActive(false);
        panel->AddComponent<Engine::Canvas>()->renderMode = Engine::RenderMode::WorldSpace;
        // Well away from the head, so that the later position check proves the panel was moved.
        panel->GetTransform()->SetPosition({3, 0, 3});
        auto* drawer = panel->AddComponent<BuildDateDrawer>();
        if (withText) {
            Engine::Text* text =
                world.CreateGameObject("DateText", nullptr, panel->GetTransform())->AddComponent<Engine::Text>();
            // Three different channel values make it visible if the fade changes more than the
            // opacity.
            text->color = Engine::Color(0.2f, 0.4f, 0.6f, 1.0f);
            drawer->dateText = text;
        }
        panel->SetActive(true);
        return drawer;
    }
};

}  // namespace

TEST_F(BuildDateFixture, HiddenForTwoRealSecondsThenOnTheHeadFadingAlongItsCurveThenGone) {
    BuildDateDrawer* drawer = MakePanel(true);
    // The panel destroys itself during this test. These references turn false when their object
    // goes, where a raw pointer would dangle, so the drawer pointer is not used after this setup.
    Engine::Ref<Engine::GameObject> panel(drawer->GetGameObject());
    Engine::Ref<Engine::Text> text(drawer->dateText.Get());
    // At half speed the two clocks drift apart: the 2 s wait takes 128 frames of 1/64 s, during
    // which game time advances by only 1 s. A wait counted in game time would last 4 s and miss
    // the upper bound below.
    Engine::Time::SetTimeScale(0.5f);  // the wait is real time, the fade game time

    const double start = world.GetClock().RealtimeSinceStartup();
    world.Step();
    EXPECT_FALSE(text->IsEnabled()) << "hidden from its first frame";
    for (int frames = 0; !text->IsEnabled(); ++frames) {
        // Ends the loop if the text never appears; about 128 frames are expected.
        ASSERT_LT(frames, 300);
        world.Step();
        ASSERT_TRUE(panel) << "gone before it was shown";
    }
    const double waited = world.GetClock().RealtimeSinceStartup() - start;
    EXPECT_GE(waited, 2.0 - 1e-9);
    // Allows two extra frames, since the change can only be seen at a frame boundary, and a little
    // for rounding.
    EXPECT_LE(waited, 2.0 + 2.0 / 64.0 + 1e-9) << "real time, though game time runs at half speed";
    EXPECT_EQ(text->text, "Build Date\n2026-12-23");
    EXPECT_EQ(panel->GetTransform()->Parent(), camera->GetTransform()) << "it follows the head";
    // The head stands at this position without rotation, so a panel parented to it with no offset
    // has the same pose.
    EXPECT_EQ(panel->GetTransform()->Position(), Engine::Vector3(0, 1.6f, 0));
    EXPECT_EQ(panel->GetTransform()->Rotation(), Engine::Quaternion::Identity());

    // The default curve eases the opacity up from 0 to 1 over one second of game time, colour kept.
    std::vector<float> alphas;
    const double shownAt = world.GetClock().GameTime();
    // The colour is read before each step, while the panel is known to exist. The step may destroy
    // it together with its label, and the loop condition tests that before the next read.
    while (panel) {
        EXPECT_FLOAT_EQ(text->color.r, 0.2f);
        EXPECT_FLOAT_EQ(text->color.b, 0.6f);
        alphas.push_back(text->color.a);
        world.Step();
        ASSERT_LT(world.GetClock().GameTime() - shownAt, 1.2);
    }
    EXPECT_NEAR(world.GetClock().GameTime() - shownAt, 1.0, 2.0 / 64.0) << "destroyed once the fade is over";
    // One game second at half speed lasts two real seconds, or 128 frames; 100 leaves some slack.
    ASSERT_GE(alphas.size(), 100u) << "64 frames per game second at half speed";
    EXPECT_LT(alphas.front(), 0.01f);
    EXPECT_GT(alphas.back(), 0.99f);
    for (size_t i = 1; i < alphas.size(); ++i) EXPECT_GE(alphas[i], alphas[i - 1]);
    // The scale is set through a static call and not on this fixture's world, so it is put back to
    // normal speed at the end.
    Engine::Time::SetTimeScale(1.0f);
}

TEST_F(BuildDateFixture, APanelWithoutItsTextRemovesItselfOnItsFirstFrame) {
    // Only the object is kept, as a reference that turns false on destruction; the drawer goes
    // with it.
    Engine::Ref<Engine::GameObject> panel(MakePanel(false)->GetGameObject());
    world.Step();
    EXPECT_FALSE(panel);
}

// ---- frame counter

TEST(FpsCounterFormat, MinutesWithinTheHourSecondsAndMilliseconds) {
    struct Case {
        float seconds;
        const char* text;
    };
    // Hours are dropped: 3725.25 s is 62 min 5.25 s and shows as 02.05.250, while 3599 s is the
    // last whole second before the minutes start again. Rounding to milliseconds must carry:
    // 59.9996 s becomes 60.000 s and shows as 01.00.000, not as 59 or 60 seconds.
    for (const Case& c : {Case{83.5f, "01.23.500"}, Case{3725.25f, "02.05.250"}, Case{0.0f, "00.00.000"},
                          Case{59.9996f, "01.00.000"}, Case{0.3f, "00.00.300"}, Case{3599.0f, "59.59.000"}})
        EXPECT_EQ(FpsCounter::FormatTime(c.seconds), c.text) << c.seconds;
}

namespace {

// The viewer's rig with its hands, a main camera, and a master timeline long enough for an hour.
struct FpsCounterFixture : ::testing::Test {
    InputTesting::HandRig rig;
    // Refers to the rig's world, so the rig has to be declared first.
    Engine::World& world = rig.world;
    Engine::Camera* camera = nullptr;
    Engine::TimelinePlayer* player = nullptr;

    FpsCounterFixture() {
        Engine::GameObject* head = world.CreateGameObject("Main Camera");
        head->SetTag(Engine::Camera::MAIN_CAMERA_TAG);
        camera = head->AddComponent<Engine::Camera>();
    }

    // Sets player, which the tests use to move the story time and the destructor uses to clean up.
    // The object is activated only after the timeline is assigned and MasterTimeline has been
    // added. The 7200 s length keeps 3725.25 s inside the timeline.
    void MakeMasterTimeline() {
        Engine::GameObject* object = world.CreateGameObject("MasterTimeline");
        object->SetActive(false);
        player = object->AddComponent<Engine::TimelinePlayer>();
        player->playOnAwake = false;
        auto timeline = std::make_shared<Engine::TimelineAsset>("Episode");
        timeline->SetFixedDuration(7200.0);
        player->SetTimeline(timeline);
        object->AddComponent<MasterTimeline>();
        object->SetActive(true);
    }

    struct Panel {
        FpsCounter* counter = nullptr;
        Engine::Canvas* canvas = nullptr;
        Engine::Text* frames = nullptr;
        Engine::Text* seconds = nullptr;
    };
    struct PanelOptions {
        bool inHeadset = false;
        bool enableWithButton = false;
    };
    // Only the headset variant fills vrCanvas; for the on-screen panel it stays null. The options
    // are set before activation because the counter decides at its start whether the panel is
    // hidden.
    Panel MakePanel(PanelOptions options) {
        Panel p;
        Engine::GameObject* root = world.CreateGameObject("FpsCanvas");
        root->SetActive(false);
        p.canvas = root->AddComponent<Engine::Canvas>();
        p.frames = world.CreateGameObject("Frames", nullptr, root->GetTransform())->AddComponent<Engine::Text>();
        p.seconds = world.CreateGameObject("Seconds", nullptr, root->GetTransform())->AddComponent<Engine::Text>();
        p.counter = root->AddComponent<FpsCounter>();
        p.counter->framesUI = p.frames;
        p.counter->secondsUI = p.seconds;
        p.counter->frameRate = 30.0f;
        if (options.inHeadset) {
            p.canvas->renderMode = Engine::RenderMode::ScreenSpaceCamera;
            p.counter->vrCanvas = p.canvas;
        }
        p.counter->enableWithButton = options.enableWithButton;
        root->SetActive(true);
        return p;
    }
    ~FpsCounterFixture() override {
        // A destructor's body runs before the members are destroyed, so the world still exists
        // here. The player is null in tests that made no master timeline.
        if (player) world.DestroyImmediate(player->GetGameObject());
    }
};

}  // namespace

TEST_F(FpsCounterFixture, ShowsTheStoryFrameAndTimeAndLivesAcrossSceneLoads) {
    MakeMasterTimeline();
    Panel p = MakePanel({.inHeadset = false, .enableWithButton = false});
    // The counter already has its director before a frame has run, which is why the master
    // timeline is made first.
    EXPECT_EQ(p.counter->director.Get(), player);
    EXPECT_TRUE(p.counter->GetGameObject()->GetScene()->IsKeepAlive());

    // 3725.25 s at 30 frames a second is 111757.5, and the half frame is cut off, not rounded up.
    player->SetTime(3725.25);
    world.Step();
    EXPECT_EQ(p.frames->text, "111757") << "30 frames a second, whole frames";
    EXPECT_EQ(p.seconds->text, "02.05.250");
    EXPECT_TRUE(p.canvas->IsEnabled()) << "the on-screen panel is never hidden";
}

TEST_F(FpsCounterFixture, MadeBeforeTheMasterTimelineItShowsNothing) {
    Panel p = MakePanel({.inHeadset = false, .enableWithButton = false});
    // A marker text: if the counter wrote anything, even an empty string or a zero, the dash would
    // be gone.
    p.frames->text = "-";
    // Made too late on purpose. The counter looked for its director when the panel was switched
    // on, and the step below must not make it pick this one up.
    MakeMasterTimeline();
    player->SetTime(10.0);
    world.Step();
    EXPECT_EQ(p.counter->director.Get(), nullptr);
    EXPECT_EQ(p.frames->text, "-");
    EXPECT_EQ(p.seconds->text, "");
}

TEST_F(FpsCounterFixture, InTheHeadsetTheLeftBButtonTogglesAPanelThatStartsHidden) {
    Panel p = MakePanel({.inHeadset = true, .enableWithButton = true});
    EXPECT_EQ(p.canvas->worldCamera.Get(), camera) << "drawn in front of the main camera";
    EXPECT_FALSE(p.canvas->IsEnabled());
    rig.Steps(2);  // the hands come up

    // Holds the button for one frame and releases it for the next, so that two presses in a row
    // are seen as separate ones and each toggles once.
    auto press = [&](Engine::TrackedNode node) {
        rig.rt.SetButton(node, Engine::ButtonFeature::SecondaryButton, true);
        world.Step();
        rig.rt.SetButton(node, Engine::ButtonFeature::SecondaryButton, false);
        world.Step();
    };
    // The right hand goes first, while the panel is still hidden, so a toggle from the wrong hand
    // would show at once.
    press(Engine::TrackedNode::RightHand);
    EXPECT_FALSE(p.canvas->IsEnabled()) << "only the left hand's button";
    press(Engine::TrackedNode::LeftHand);
    EXPECT_TRUE(p.canvas->IsEnabled());
    EXPECT_TRUE(p.counter->isHidden) << "the flag is named the other way round: shown while true";
    press(Engine::TrackedNode::LeftHand);
    EXPECT_FALSE(p.canvas->IsEnabled());
}

TEST_F(FpsCounterFixture, WithoutTheButtonOptionTheHeadsetPanelStaysShown) {
    Panel p = MakePanel({.inHeadset = true, .enableWithButton = false});
    rig.Steps(2);
    // The same button that toggles the panel in the test above; without the option it has to do
    // nothing.
    rig.rt.SetButton(Engine::TrackedNode::LeftHand, Engine::ButtonFeature::SecondaryButton, true);
    world.Step();
    EXPECT_TRUE(p.canvas->IsEnabled());
    EXPECT_EQ(p.canvas->worldCamera.Get(), camera);
}

// ---- the episode's panel templates

TEST(EpisodePanelTemplates, EachCopyIsAWorkingPanelWiredToItsOwnLabels) {
    Engine::HeadsetRuntimeScope headset;
    Engine::AssetDatabase assets{std::filesystem::path(VELMORA_SOURCE_DIR) / "episodes/ep01"};
    Engine::World world;
    // Starts capturing before the templates are loaded, so errors from loading and from
    // instantiating are both counted.
    Engine::CaptureSink log;
    // The camera comes before the copies, because the headset panel has to find it as it is
    // created.
    Engine::GameObject* head = world.CreateGameObject("Main Camera");
    head->SetTag(Engine::Camera::MAIN_CAMERA_TAG);
    Engine::Camera* camera = head->AddComponent<Engine::Camera>();

    // Gives null for a template that can't be loaded, so the checks below stop the test before a
    // missing panel is used.
    auto copy = [&](const char* key) -> Engine::GameObject* {
        Engine::Template* panel = assets.LoadTemplate(key);
        return panel ? Engine::Instantiate(panel) : nullptr;
    };
    Engine::GameObject* screen = copy("templates/FpsCanvas");
    Engine::GameObject* vr = copy("templates/FpsCanvasVR");
    Engine::GameObject* date = copy("templates/BuildDateCanvas");
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(vr, nullptr);
    ASSERT_NE(date, nullptr);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0u) << ::testing::PrintToString(log.Messages());

    for (Engine::GameObject* panel : {screen, vr}) {
        auto* counter = panel->GetComponent<FpsCounter>();
        ASSERT_NE(counter, nullptr);
        ASSERT_NE(counter->framesUI.Get(), nullptr);
        ASSERT_NE(counter->secondsUI.Get(), nullptr);
        // A reference inside a template has to be redirected to the matching object in the copy.
        // If it still pointed at the template's label, the parent would be a different transform
        // and the counter would write to a text that is not on this panel.
        EXPECT_EQ(counter->framesUI->GetTransform()->Parent(), panel->GetTransform()) << "the copy's own label";
        EXPECT_EQ(counter->secondsUI->GetTransform()->Parent(), panel->GetTransform());
    }
    auto* inHeadset = vr->GetComponent<FpsCounter>();
    EXPECT_EQ(inHeadset->vrCanvas.Get(), vr->GetComponent<Engine::Canvas>());
    EXPECT_EQ(inHeadset->vrCanvas->worldCamera.Get(), camera);
    EXPECT_FALSE(inHeadset->vrCanvas->IsEnabled()) << "hidden until the button";
    // A null vrCanvas is what sets the on-screen panel apart from the headset one.
    EXPECT_EQ(screen->GetComponent<FpsCounter>()->vrCanvas.Get(), nullptr);

    auto* drawer = date->GetComponent<BuildDateDrawer>();
    ASSERT_NE(drawer, nullptr);
    ASSERT_NE(drawer->dateText.Get(), nullptr);
    // The same redirection check for the date panel, whose label must be a child of this copy.
    EXPECT_EQ(drawer->dateText->GetTransform()->Parent(), date->GetTransform());
}
