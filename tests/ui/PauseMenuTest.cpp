// The pause menu: one button per entry the episode has, the current scene's button highlighted and
// scrolled into view when a pause opens it, the hands pointing while it is open, resume fading it
// away, presses handed on as jump and menu requests; and the main menu's scene selector.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "content/catalogue/EpisodeData.h"
#include "content/catalogue/EpisodeDataDrawer.h"
#include "content/catalogue/MasterTimelineSource.h"
#include "content/catalogue/SceneDataDrawer.h"
#include "core/ApplicationEvents.h"
#include "core/pause/PauseManager.h"
#include "effects/MaterialFader.h"
#include "platform/base/Log.h"
#include "platform/panels/Canvas.h"
#include "platform/panels/HorizontalLayoutGroup.h"
#include "platform/panels/Image.h"
#include "platform/panels/RectTransform.h"
#include "platform/panels/Text.h"
#include "platform/render/Material.h"
#include "tests/interactivity/MomentRig.h"
#include "ui/Exit.h"
#include "ui/GoToMenuButton.h"
#include "ui/PauseMenu.h"

using namespace Velmora;
using Engine::Vector4;

namespace {

// Fixture that owns what the menus point at: the jump entries, the episode and the button material
// live here, while the world, the hands and the recorded notes come from the rig. Tests move the
// story by setting storyTime and open or close the menu through pause.
struct PauseMenuTest : ::testing::Test, MomentTesting::MomentRig {
    // Story clock in seconds, read through the source installed in the constructor.
    double storyTime = 0.0;
    // Held by unique_ptr so that the pointers Entry hands out stay valid when the vector grows.
    std::vector<std::unique_ptr<JumpToSceneData>> entries;
    std::unique_ptr<EpisodeData> episode = std::make_unique<EpisodeData>();
    std::unique_ptr<Engine::Material> buttonMaterial =
        std::make_unique<Engine::Material>(Engine::Shader::Declare("Test/PauseButton"));
    PauseManager* pause = nullptr;
    SceneDataDrawer* registry = nullptr;
    Engine::GameObject* buttonTemplate = nullptr;

    PauseMenuTest() {
        // A stand-alone clock: there is no timeline to ask for, and the time is whatever storyTime
        // holds at the moment of the call.
        MasterTimelineSource::Install([] { return nullptr; }, [this] { return storyTime; });
        Engine::GameObject* app = world.CreateGameObject("ApplicationManager");
        pause = app->AddComponent<PauseManager>();
        pause->IsEnabled = true;
        // The crime scene is absent on purpose, so that the entry naming it has to be dropped.
        episode->scenes = {SceneNames::Story_010_TownSchool, SceneNames::Story_020_Lake,
                           SceneNames::Story_080_JazzClub};
        Engine::GameObject* catalogue = world.CreateGameObject("SceneCatalogue");
        catalogue->AddComponent<EpisodeDataDrawer>()->episodeData = episode.get();
        registry = catalogue->AddComponent<SceneDataDrawer>();
        // A long jazz club, from 250 s to 500 s, loaded.
        registry->scenesTimes.Set(SceneNames::Story_080_JazzClub, SceneTimes{250.0, 500.0});
        // The town covers 0 to 40 s, so a story time of 10 falls into it. The lake gets no times
        // here.
        registry->scenesTimes.Set(SceneNames::Story_010_TownSchool, SceneTimes{0.0, 40.0});
        // The scene data repeats the club's times beside its name; the town's record gets its name
        // alone.
        registry->scenesData[SceneNames::Story_080_JazzClub].sceneName = SceneNames::Story_080_JazzClub;
        registry->scenesData[SceneNames::Story_080_JazzClub].sceneTimes = {250.0, 500.0};
        registry->scenesData[SceneNames::Story_010_TownSchool].sceneName = SceneNames::Story_010_TownSchool;
        buttonTemplate = MakeTemplate();
    }
    // The installed clock captures this fixture, so it has to be taken out before the fixture
    // goes.
    ~PauseMenuTest() override { MasterTimelineSource::Reset(); }

    // The name shows up twice later: Entry("Lake", ...) leads to a button called "Button_Lake"
    // with the stamp "Lake time". A menu entry has an empty stamp.
    JumpToSceneData* Entry(const char* name, SceneNames scene, float offset = 0.0f, bool isMenu = false) {
        entries.push_back(std::make_unique<JumpToSceneData>());
        JumpToSceneData* e = entries.back().get();
        e->SetName(name);
        e->sceneName = scene;
        e->timeOffSet = offset;
        e->isMenu = isMenu;
        e->timestamp = isMenu ? "" : std::string(name) + " time";
        return e;
    }
    // The menu entry, then the town, the lake, the jazz club twice (at 0 and at 120 s) and a scene
    // the episode does not have.
    std::vector<Engine::Ref<JumpToSceneData>> Entries() {
        // The menu entry names the town as well, so a pause in the town also checks that button 1
        // is highlighted and not button 0.
        return {Entry("Menu", SceneNames::Story_010_TownSchool, 0.0f, true),
                Entry("Town", SceneNames::Story_010_TownSchool),
                Entry("Lake", SceneNames::Story_020_Lake),
                Entry("Club", SceneNames::Story_080_JazzClub),
                Entry("ClubDrums", SceneNames::Story_080_JazzClub, 120.0f),
                Entry("Crime", SceneNames::Story_090_Crime)};
    }
    // A button 100 wide with its logo image, a highlight, a time stamp and a sizer (inactive: a
    // template, not a button of the scene).
    Engine::GameObject* MakeTemplate() {
        Engine::GameObject* o = world.CreateGameObject("ButtonTemplate");
        o->SetActive(false);
        o->AddComponent<Engine::RectTransform>()->SetSizeDelta({100.0f, 60.0f});
        // This image and the highlight are the two images of a button, which is why five buttons
        // give ten materials.
        o->AddComponent<Engine::Image>()->SetSharedMaterial(buttonMaterial.get());
        auto* highlight =
            world.CreateGameObject("Highlight", nullptr, o->GetTransform())->AddComponent<Engine::Image>();
        highlight->SetSharedMaterial(buttonMaterial.get());
        auto* stamp = world.CreateGameObject("Stamp", nullptr, o->GetTransform())->AddComponent<Engine::Text>();
        o->AddComponent<ScrollRectContetSizer>();
        auto* button = o->AddComponent<PauseMenuButton>();
        button->highlight = highlight;
        button->timeStamp = stamp;
        return o;
    }
    // A menu with a window and a row spaced 10 apart, a fader of 0.25 s.
    PauseMenu* Menu(std::vector<Engine::Ref<JumpToSceneData>> scenes, bool mainMenu = false, bool withTemplate = true) {
        Engine::GameObject* root = world.CreateGameObject(mainMenu ? "SceneSelector" : "PauseMenu");
        // Kept inactive while it is put together, so that the flag, the entries and the rects are
        // set before the menu first becomes active.
        root->SetActive(false);
        root->AddComponent<Engine::Canvas>()->renderMode = Engine::RenderMode::WorldSpace;
        // The tests wait 0.4 s after a resume, which outlasts this fade.
        root->AddComponent<MaterialFader>()->fadeTime = 0.25f;
        Engine::GameObject* window = world.CreateGameObject("ScrollView", nullptr, root->GetTransform());
        auto* windowRect = window->AddComponent<Engine::RectTransform>();
        Engine::GameObject* row = world.CreateGameObject("Content", nullptr, window->GetTransform());
        auto* rowRect = row->AddComponent<Engine::RectTransform>();
        row->AddComponent<Engine::HorizontalLayoutGroup>()->spacing = 10.0f;
        auto* menu = root->AddComponent<PauseMenu>();
        menu->isInMainMenu = mainMenu;
        menu->scenes = std::move(scenes);
        // Without a template the menu has nothing to copy, which is the error case of the test
        // with no buttons.
        if (withTemplate) menu->pauseMenuButtonTemplate = buttonTemplate->GetComponent<PauseMenuButton>();
        menu->contentRect = rowRect;
        menu->scrollRect = windowRect;
        // Has to come last: the main menu's selector is expected to be fully built when this
        // returns, with no call to Init.
        root->SetActive(true);
        return menu;
    }
    // Names in row order, so a comparison checks the order as well as the selection.
    std::vector<std::string> ButtonNames(const PauseMenu& m) const {
        std::vector<std::string> names;
        for (const auto& b : m.SceneButtons()) names.push_back(b->GetGameObject()->GetName());
        return names;
    }
    // Index of the first highlighted button, or -1 when none is.
    int Highlighted(const PauseMenu& m) const {
        for (size_t i = 0; i < m.SceneButtons().size(); ++i)
            if (m.SceneButtons()[i]->IsHighlighted()) return static_cast<int>(i);
        return -1;
    }
    // The row is scrolled by moving its local x, so this is the scroll position in layout units.
    static float RowX(const PauseMenu& m) { return m.contentRect->GetTransform()->LocalPosition().x; }
    bool Pointing(const InputTesting::RigHand& h) const {
        return h.controller->controllers.Interaction.interactionEnabled();
    }
};

}  // namespace

TEST_F(PauseMenuTest, InitBuildsOneButtonPerEntryOfTheEpisodeOnceAndHidesTheMenu) {
    // Six entries go in and five buttons come out.
    PauseMenu* m = Menu(Entries());
    EXPECT_EQ(PauseMenu::Instance(), m);
    m->Init();
    m->Init();  // the episode start and a scene's start-up module: built once, heard once
    EXPECT_EQ(ButtonNames(*m), (std::vector<std::string>{"Button_Menu", "Button_Town", "Button_Lake", "Button_Club",
                                                         "Button_ClubDrums"}))
        << "the crime scene is not in the episode";
    // Init builds the pause menu but leaves it hidden until a pause opens it.
    EXPECT_FALSE(m->GetGameObject()->ActiveSelf());
    EXPECT_EQ(m->SceneButtons()[0]->timeStamp->text, "");
    EXPECT_EQ(m->SceneButtons()[2]->timeStamp->text, "Lake time");
    // The window is sized for three buttons and the two gaps between them, 320; the row below
    // takes all five with four gaps, 540.
    EXPECT_FLOAT_EQ(m->scrollRect->GetSize().x, 3 * 100.0f + 2 * 10.0f);
    EXPECT_FLOAT_EQ(m->contentRect->GetSize().x, 5 * 100.0f + 4 * 10.0f);
    EXPECT_GT(RowX(*m), 1e9f) << "the row waits far beyond its end";

    // Every image of every button has a copy of its own, told the button's place in the row.
    ASSERT_EQ(m->Materials().size(), 10u);
    EXPECT_NE(m->Materials()[0].Get(), buttonMaterial.get());
    // With two materials to a button, index 6 is the first one of button 3, the club, and the
    // vector carries that 3 in its two middle components.
    EXPECT_EQ(m->Materials()[6]->GetVector(PauseMenu::ALPHA_VECTOR), Vector4(0, 3, 3, 0));
    EXPECT_EQ(m->Fader()->materials.size(), 10u);
    EXPECT_EQ(m->ContentSizers().size(), 5u);

    pause->ApplicationPause(PauseReason::UserInput);
    // Had the second Init subscribed again, this one pause would be noted twice.
    EXPECT_EQ(notes.Count("Opened"), 1u);

    // Shutdown takes the buttons and the subscriptions away; the next Init builds them again.
    pause->ApplicationResume(PauseReason::UserInput);
    m->Shutdown();
    Steps(1);
    EXPECT_TRUE(m->SceneButtons().empty());
    pause->ApplicationPause(PauseReason::UserInput);
    // Still the 1 from the first pause: after Shutdown the menu no longer hears pauses.
    EXPECT_EQ(notes.Count("Opened"), 1u);
    pause->ApplicationResume(PauseReason::UserInput);
    m->Init();
    EXPECT_EQ(m->SceneButtons().size(), 5u);
}

// A scene listed twice, at 0 and 120 s: 200 s into it the second is highlighted, at 60 s the first.
TEST_F(PauseMenuTest, APauseOpensTheMenuOnTheCurrentScenesButtonAndResumeFadesItAway) {
    PauseMenu* m = Menu(Entries());
    m->Init();
    // The full row: five buttons of 100 and four gaps of 10.
    const float width = 540.0f;
    // The club starts at 250 and its second entry at 250 + 120 = 370. So 310 stays with button 3,
    // while 371, one second past the mark, already picks button 4, as 450 does. The time 10 lies
    // in the town, button 1.
    struct Case {
        double time;
        int button;
    } cases[] = {{250.0 + 200.0, 4}, {250.0 + 60.0, 3}, {250.0 + 121.0, 4}, {10.0, 1}};
    for (const Case& c : cases) {
        storyTime = c.time;
        pause->ApplicationPause(PauseReason::UserInput);
        EXPECT_TRUE(m->GetGameObject()->ActiveSelf());
        EXPECT_EQ(Highlighted(*m), c.button) << "at " << c.time;
        // The buttons' places are spread evenly over the row's width, from +270 for the first to
        // -270 for the last. Button 3 gives 270 - 405 = -135 and button 1 gives 270 - 135 = 135.
        EXPECT_FLOAT_EQ(RowX(*m), width * 0.5f - width * static_cast<float>(c.button) / 4.0f)
            << "the button is scrolled into view";
        EXPECT_TRUE(Pointing(Left()));
        EXPECT_TRUE(Pointing(Right()));

        pause->ApplicationResume(PauseReason::UserInput);
        // Checked before any time passes: pointing ends with the resume itself, not with the end
        // of the fade.
        EXPECT_FALSE(Pointing(Left())) << "the hands get back what they had";
        EXPECT_TRUE(m->GetGameObject()->ActiveSelf()) << "it fades out first";
        // Longer than the fade of 0.25 s, so the menu must have hidden itself by now.
        Seconds(0.4);
        EXPECT_FALSE(m->GetGameObject()->ActiveSelf());
    }
    // One opening and one closing for each of the four cases.
    EXPECT_EQ(notes.Count("Opened"), 4u);
    EXPECT_EQ(notes.Count("Closed"), 4u);

    // Focus comes and goes without the menu.
    pause->ApplicationPause(PauseReason::AppFocus);
    EXPECT_FALSE(m->GetGameObject()->ActiveSelf());
    pause->ApplicationResume(PauseReason::AppFocus);
    EXPECT_EQ(notes.Count("Opened"), 4u);
    EXPECT_EQ(notes.Count("Closed"), 4u);
}

TEST_F(PauseMenuTest, TimeStampsFadeWithTheirDistanceFromTheMiddleOfTheWindow) {
    PauseMenu* m = Menu(Entries());
    m->Init();
    // Init has hidden the menu and the stamps are faded in the per-frame step, so it is activated
    // by hand, without a pause.
    m->GetGameObject()->SetActive(true);
    m->SetContentPosition(0.0f);
    Steps(1);
    // Unscrolled, the window shows buttons 0 to 2. Button 1 stands in the middle, and buttons 3
    // and 4 lie outside and are fully transparent.
    const float expected[] = {0.75f, 0.75f, 0.25f, 0.0f, 0.0f};
    for (size_t i = 0; i < 5; ++i)
        EXPECT_FLOAT_EQ(m->SceneButtons()[i]->timeStamp->color.a, expected[i]) << "button " << i;
    EXPECT_FLOAT_EQ(m->Materials()[0]->GetFloat(PauseMenu::ALPHA_SCROLL), 0.0f);

    m->SetContentPosition(4.0f);  // the row's end: scrolled by two buttons
    Steps(1);
    // Five buttons less the three that fit leave two to scroll. Button 3 then stands in place 3 -
    // 2 = 1 and button 4 in place 2, so they take the alphas 0.75 and 0.25 that buttons 1 and 2
    // had before.
    EXPECT_FLOAT_EQ(m->Materials()[0]->GetFloat(PauseMenu::ALPHA_SCROLL), -2.0f);
    EXPECT_FLOAT_EQ(m->SceneButtons()[3]->timeStamp->color.a, 0.75f);
    EXPECT_FLOAT_EQ(m->SceneButtons()[4]->timeStamp->color.a, 0.25f);
}

TEST_F(PauseMenuTest, OneButtonStandsAtTheRowsStartAndNoButtonsOpenOnNothing) {
    PauseMenu* one = Menu({Entry("Lake", SceneNames::Story_020_Lake)});
    one->Init();
    one->SetContentPosition(0.0f);
    // Half the width of a row of one, 100 * 0.5. Spreading places over the count less one would
    // divide by zero here, so a single button needs its own case.
    EXPECT_FLOAT_EQ(RowX(*one), 50.0f);

    Engine::CaptureSink log;
    // The first menu is still alive and holds the instance, so it is released before a second
    // pause menu is made.
    PauseMenu::ResetInstance();
    PauseMenu* none = Menu(Entries(), false, false);
    none->Init();
    EXPECT_TRUE(
        log.Contains(Engine::LogLevel::Error, "PauseMenu could not initialize. Pause menu button prefab is not set"));
    // A missing template is reported, yet the menu counts as initialized and can still be opened.
    EXPECT_TRUE(none->IsInitialized());
    const float x = RowX(*none);
    // Opens the menu directly, without a pause. With no buttons there is nothing to highlight and
    // no place to scroll to, so the row must keep its exact position.
    none->Enable();
    EXPECT_EQ(Highlighted(*none), -1);
    EXPECT_EQ(RowX(*none), x);
    EXPECT_TRUE(none->GetGameObject()->ActiveSelf());
}

TEST_F(PauseMenuTest, PressesCloseTheMenuAtOnceAndAreHandedOnAsJumpAndMenuRequests) {
    PauseMenu* m = Menu(Entries());
    m->Init();
    const JumpToSceneData* jumped = nullptr;
    int menus = 0;
    ApplicationEvents::GoToScene.Subscribe([&](const JumpToSceneData* d) { jumped = d; });
    ApplicationEvents::GoToMenu.Subscribe([&] { ++menus; });

    // 50 s into the club, so button 3 is the current one; the press below goes to button 4 and
    // must hand on its own entry.
    storyTime = 300.0;
    pause->ApplicationPause(PauseReason::UserInput);
    m->SceneButtons()[4]->ButtonDown();
    EXPECT_FALSE(m->GetGameObject()->ActiveSelf()) << "closed at once, no fade";
    // The press gives the hands back as well, although the application is still paused.
    EXPECT_FALSE(Pointing(Right()));
    ASSERT_NE(jumped, nullptr);
    EXPECT_EQ(jumped->GetName(), "ClubDrums");
    EXPECT_EQ(notes.Count("JumpRequested"), 1u);

    // The press closed the menu but not the pause, so the pause has to end before a new one can
    // open the menu again.
    pause->ApplicationResume(PauseReason::UserInput);
    pause->ApplicationPause(PauseReason::UserInput);
    // Button 0 is the menu entry: it asks for the menu instead of a jump.
    m->SceneButtons()[0]->ButtonDown();
    EXPECT_EQ(menus, 1);
    EXPECT_EQ(notes.Count("MenuRequested"), 1u);
    pause->ApplicationResume(PauseReason::UserInput);  // as the jump does when it has settled
    EXPECT_EQ(notes.Count("Closed"), 2u) << "closed by each press, not again by the resumes";
    EXPECT_FALSE(m->GetGameObject()->ActiveSelf());
}

TEST_F(PauseMenuTest, TheMainMenusSelectorIsVisibleHasNoMenuEntryAndChoosesTheStartScene) {
    const EpisodeDataDrawer* episodes = EpisodeDataDrawer::Instance();
    ASSERT_NE(episodes, nullptr);
    PauseMenu* selector = Menu(Entries(), true);
    EXPECT_EQ(PauseMenu::Instance(), nullptr) << "the selector is not the pause menu";
    EXPECT_TRUE(selector->IsInitialized());
    // Unlike the pause menu, the selector stays visible once it is built.
    EXPECT_TRUE(selector->GetGameObject()->ActiveSelf());
    // The menu entry is left out, so every index is one lower than in the pause menu: the town is
    // 0 and the lake 1.
    ASSERT_EQ(ButtonNames(*selector).front(), "Button_Town");
    EXPECT_EQ(selector->SceneButtons()[0]->Index(), 0.0f) << "indices count from the first scene";

    selector->SceneButtons()[1]->ButtonDown();
    // Choosing here stores the scene to start with in the episode data, where the pause menu would
    // raise a jump request.
    EXPECT_TRUE(episodes->startingSceneOverride);
    EXPECT_EQ(episodes->startingScene, SceneNames::Story_020_Lake);
    EXPECT_FALSE(selector->IsEnabled()) << "its per-frame work stops";
    pause->ApplicationPause(PauseReason::UserInput);
    EXPECT_EQ(notes.Count("Opened"), 0u) << "the selector does not listen to pauses";
}

TEST_F(PauseMenuTest, TheMenuButtonAndTheChaptersExitAskForTheMenuOrQuit) {
    int menus = 0;
    Engine::GameObject* o = world.CreateGameObject("Buttons");
    auto* button = o->AddComponent<GoToMenuButton>();
    auto* back = o->AddComponent<Exit>();
    // Gives the components a frame before the first event is raised.
    Steps(1);
    ApplicationEvents::OnChapterFinish.Raise();
    EXPECT_FALSE(world.QuitRequested()) << "nobody listens: nothing happens";
    ApplicationEvents::GoToMenu.Subscribe([&] { ++menus; });
    button->GoToMenu();
    ApplicationEvents::OnChapterFinish.Raise();
    // One request from the button and one from the finished chapter.
    EXPECT_EQ(menus, 2);

    // With the flag off, the same event quits the application and the menu count stays at 2.
    back->goBackToMenuOnExit = false;
    ApplicationEvents::OnChapterFinish.Raise();
    EXPECT_TRUE(world.QuitRequested());
    EXPECT_EQ(menus, 2);
}
