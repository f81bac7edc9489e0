// The main menu's manager and its start-scene control, in a small world with a sound engine that
// knows the menu's events and the narrator parameter.
#include <gtest/gtest.h>

#include "tests/support/TempFolder.h"

#include <fmt/format.h>

#include <memory>
#include <string>
#include <vector>

#include "app/RunSession.h"
#include "audio/SubtitleLanguageSetter.h"
#include "content/catalogue/EpisodeDataDrawer.h"
#include "core/ApplicationEvents.h"
#include "core/ApplicationManager.h"
#include "core/ConfigurationLoader.h"
#include "effects/lights/LightIntensityOverTime.h"
#include "interactivity/InteractivityManager.h"
#include "platform/base/Log.h"
#include "platform/headset/CompositorLayer.h"
#include "platform/panels/Image.h"
#include "platform/panels/RectTransform.h"
#include "platform/render/Light.h"
#include "platform/render/Shader.h"
#include "platform/scene/World.h"
#include "platform/sequencer/TimelinePlayer.h"
#include "platform/sound/SoundEngine.h"
#include "ui/ApplicationManagerStartSceneSetter.h"
#include "ui/CustomGUIButton.h"
#include "ui/MenuManager.h"
#include "ui/MenuSceneSelectorFader.h"
#include "ui/VROverlay.h"

using namespace Velmora;
using Strings = std::vector<std::string>;

namespace {

// Two banks: Init holds the MuteDialog parameter, which runs from 0 to 1 and starts at 0, and Menu
// holds the music. The play event loops, so the music is still running whenever a test ends the
// menu, and it goes silent only because the stop event names it in "stops".
constexpr const char* MENU_PACKAGE = R"({"banks": [
  {"name": "Init", "parameters": [{"name": "MuteDialog", "min": 0, "max": 1, "default": 0}]},
  {"name": "Menu", "events": [{"name": "Nimbrel_Home_Menu_Play", "loop": true},
                              {"name": "Nimbrel_Home_Menu_Stop", "stops": ["Nimbrel_Home_Menu_Play"]}]}]})";

// Writes the package in its constructor, so the file is already on disk when the fixture builds
// the sound engine on this folder's path.
struct SoundFolder : Testing::TempFolder {
    SoundFolder() : Testing::TempFolder("velmora-menu-sound") { Write("Menu.pck", MENU_PACKAGE); }
};

// Member order matters here. The folder comes before the engine that reads from it, and the engine
// and its scope come before the session, so at teardown the world and its components go while the
// sound engine still exists. The trace is declared first and therefore outlives the objects whose
// callbacks write to it.
struct MainMenuFixture : ::testing::Test {
    Strings trace;
    SoundFolder folder;
    Engine::Sound::SoundEngine sound{folder.Path()};
    Engine::Sound::SoundEngineScope soundScope{sound};
    App::RunSession session{App::RunServices{}};
    Engine::World& world = session.World();
    std::shared_ptr<SettingsHolder> holder = std::make_shared<SettingsHolder>();
    CustomGUIButton* play = nullptr;
    CustomGUIButton* narrator = nullptr;
    Engine::TimelinePlayer* director = nullptr;
    InteractivityManager* interactivity = nullptr;

    // Brings the world to the point just before a menu exists: sound banks loaded, settings read,
    // two buttons, a stopped timeline and an interactivity manager. Tests then call CreateMenu()
    // themselves, so they can add objects before or after it.
    MainMenuFixture() {
        // The folder must be known before the package is opened, and the package before its banks
        // are loaded. These are EXPECTs because a fatal assertion cannot be used in a constructor;
        // a failed load is reported and the setup carries on.
        EXPECT_EQ(sound.AddBasePath("."), Engine::Sound::SoundResult::Success);
        EXPECT_EQ(sound.LoadFilePackage("Menu.pck"), Engine::Sound::SoundResult::Success);
        EXPECT_EQ(sound.LoadInitBank(), Engine::Sound::SoundResult::Success);
        EXPECT_EQ(sound.LoadBank("Menu"), Engine::Sound::SoundResult::Success);
        // Has to be installed before the ApplicationManager's first frame, which reads the
        // settings through it. The loader hands out the fixture's own holder, so a test can look
        // into it for what the application wrote.
        ConfigurationLoader::Install([this](const std::string&) { return holder; },
                                     [](const std::string&) { return std::make_shared<BuildPipeline::BuildOutput>(); });
        world.CreateGameObject("ApplicationManager")->AddComponent<ApplicationManager>();
        Engine::CaptureSink quiet;  // it has no machine to start here, and says so
        world.Step();               // its first frame reads the settings
        // Both buttons exist before any menu is created, so the menu gathers them, and in this
        // order.
        play = Button("Play");
        narrator = Button("Narrator");
        Engine::GameObject* timeline = world.CreateGameObject("MenuTimeline");
        director = timeline->AddComponent<Engine::TimelinePlayer>();
        // With playing on awake switched off, a Playing state seen later can only come from the
        // menu having started the timeline.
        director->playOnAwake = false;
        auto asset = std::make_shared<Engine::TimelineAsset>("Menu");
        // The asset is given no tracks, so its length is fixed at 14 seconds instead of being
        // taken from its content; that leaves it something to play.
        asset->durationMode = Engine::DurationMode::FixedLength;
        asset->fixedDuration = 14.0;
        director->SetTimeline(asset);
        interactivity = world.CreateGameObject("Interactivity")->AddComponent<InteractivityManager>();
        // State() is read inside the callback, so the entry records what had already happened at
        // that moment, not what is true once the call under test has returned.
        interactivity->OnInteractionEnd.Subscribe([this] { trace.push_back("interaction end" + State()); });
    }

    CustomGUIButton* Button(const std::string& name) {
        return world.CreateGameObject(name)->AddComponent<CustomGUIButton>();
    }
    // Whether the two buttons may be pressed, and the sound events posted so far.
    std::string State() const {
        // Gives for example " (buttons on off, 1 posted)"; the second word brings its own leading
        // space. The narrator may be null, as after a test has destroyed it, and then reads as
        // off. The play button is not checked and must exist.
        return fmt::format(" (buttons {}{}, {} posted)", play->CanBeInteracted() ? "on" : "off",
                           narrator && narrator->CanBeInteracted() ? " on" : " off", sound.PostedEvents().size());
    }
    // Expects the fixture's director to be set up. The subscription is made before activation too,
    // so the trace would also catch an end announced during creation.
    MenuManager* CreateMenu() {
        Engine::GameObject* object = world.CreateGameObject("MenuScene");
        object->SetActive(false);  // fields first, creation when activated
        auto* menu = object->AddComponent<MenuManager>();
        menu->director = director;
        menu->OnMenuResume.Subscribe([this] { trace.push_back("menu resume" + State()); });
        object->SetActive(true);
        return menu;
    }
    Strings Posted() const {
        Strings names;
        for (const auto& posted : sound.PostedEvents()) names.emplace_back(posted.eventName);
        return names;
    }
};

}  // namespace

// The late button is made after the menu, to show that gathering happens once, at creation, and is
// not repeated when the buttons are enabled.
TEST_F(MainMenuFixture, AtCreationItGathersTheButtonsThenDisablesThemStartsTheMusicAndPlaysTheTimeline) {
    MenuManager* menu = CreateMenu();
    CustomGUIButton* late = Button("Late");
    EXPECT_EQ(MenuManager::Instance(), menu);
    EXPECT_EQ(menu->CanvasMenuButtons(), (std::vector<CustomGUIButton*>{play, narrator}));
    EXPECT_FALSE(play->CanBeInteracted());
    EXPECT_FALSE(narrator->CanBeInteracted());
    EXPECT_EQ(Posted(), Strings{"Nimbrel_Home_Menu_Play"});
    EXPECT_EQ(sound.PostedEvents().front().object,
              Engine::Sound::ToGameObjectId(menu->GetGameObject()->GetInstanceID()))
        << "on its own object";
    EXPECT_EQ(director->GetState(), Engine::PlayState::Playing);

    // Switched off by hand first: if the menu had gathered this button, the enabling call below
    // would turn it on again and the check would fail.
    late->DisableInteraction();
    menu->EnableMenuButtons();
    EXPECT_TRUE(play->CanBeInteracted());
    EXPECT_TRUE(narrator->CanBeInteracted());
    EXPECT_FALSE(late->CanBeInteracted()) << "a button created later is not gathered";
    world.Destroy(narrator->GetGameObject());
    world.Step();
    // Cleared because State() would otherwise call into a destroyed button the next time a menu
    // callback fires.
    narrator = nullptr;
    menu->DisableMenuButtons();
    EXPECT_FALSE(play->CanBeInteracted()) << "a button that went is skipped";
    // The vanished button is also gone from the list, not merely passed over while disabling.
    EXPECT_EQ(menu->CanvasMenuButtons(), std::vector<CustomGUIButton*>{play});
}

// The parameter mutes, so it runs against the switch: narrator off sets 1 and narrator on sets 0.
// Off is pressed first because the parameter starts at 0; pressing On first would change nothing
// that could be seen.
TEST_F(MainMenuFixture, TheNarratorSwitchMutesAndUnmutesTheDialogue) {
    MenuManager* menu = CreateMenu();
    menu->NarratorButtonPressedOff();
    EXPECT_EQ(sound.GetRTPCValue("MuteDialog"), 1.0f);
    menu->NarratorButtonPressedOn();
    EXPECT_EQ(sound.GetRTPCValue("MuteDialog"), 0.0f);
}

// Ending the menu: the music stops, the moment ends, the buttons go off, the end is announced and
// the menu's timeline, paused while the viewer chose, plays on.
TEST_F(MainMenuFixture, EndingTheMenuStopsTheMusicEndsTheMomentAndResumesTheTimeline) {
    MenuManager* menu = CreateMenu();
    // Creation leaves the buttons disabled. They are enabled here so that the trace can show them
    // going from on to off while the menu ends.
    menu->EnableMenuButtons();
    // The playing id has to be taken now, as the list of posted events is cleared before the menu
    // ends.
    const Engine::Sound::PlayingId music = sound.PostedEvents().front().playingId;
    ASSERT_TRUE(sound.IsPlaying(music));
    // Paused so that the Playing state at the end proves a resume and not just a timeline that was
    // never stopped.
    director->Pause();
    trace.clear();
    // Starts the count in State() again from zero, so "1 posted" in the trace means that the stop
    // event, and nothing else, had been posted by then.
    sound.ClearPostedEvents();
    menu->EndMainMenu();
    EXPECT_EQ(Posted(), Strings{"Nimbrel_Home_Menu_Stop"});
    EXPECT_FALSE(sound.IsPlaying(music));
    EXPECT_EQ(trace, (Strings{"interaction end (buttons on on, 1 posted)", "menu resume (buttons off off, 1 posted)"}))
        << "the music stops first, then the moment ends, then the buttons go off and the end is told";
    EXPECT_EQ(director->GetState(), Engine::PlayState::Playing);
}

// A subtitle language button shows, on its first frame, whether its language is the stored one.
TEST_F(MainMenuFixture, ASubtitleLanguageButtonShowsWhetherItsLanguageIsTheStoredOne) {
    ApplicationManager::Instance()->Settings().subtitleLanguage = SubtitleLanguage::Spanish;
    auto languageButton = [this](SubtitleLanguage language) {
        CustomGUIButton* button = Button("Subtitles");
        button->staysPressed = true;
        // The language is assigned after the component is added but before the next step. That is
        // early enough because the setter compares it with the stored one on its first frame.
        button->GetGameObject()->AddComponent<SubtitleLanguageSetter>()->subtitleLanguage = language;
        return button;
    };
    CustomGUIButton* spanish = languageButton(SubtitleLanguage::Spanish);
    CustomGUIButton* english = languageButton(SubtitleLanguage::English);
    english->ChangeState(true);
    world.Step();
    EXPECT_TRUE(spanish->CurrentState());
    EXPECT_FALSE(english->CurrentState()) << "shown as not selected, whatever it showed before";
    // Choosing a language writes it to the application's settings, replacing the Spanish stored at
    // the start.
    english->GetGameObject()->GetComponent<SubtitleLanguageSetter>()->SetSubtitleLanguage();
    EXPECT_EQ(ApplicationManager::Instance()->Settings().subtitleLanguage, SubtitleLanguage::English);
}

// The menu's pulsing lights fade out when the menu ends: each subscribed on its first frame while
// a menu was up; a light that went first is no longer told, and one made without a menu never is.
TEST_F(MainMenuFixture, TheMenusPulsingLightsFadeOutWhenItEnds) {
    // The light is added first and to the same object, where the pulsing component finds it, and
    // starts at 1 so that there is something to fade.
    auto pulsing = [this](const std::string& name) {
        Engine::GameObject* object = world.CreateGameObject(name);
        object->AddComponent<Engine::Light>()->intensity = 1.0f;
        return object->AddComponent<LightIntensityOverTime>();
    };
    LightIntensityOverTime* early = pulsing("Early");  // before the menu: nothing to follow
    // Gives the early light its first frame while no menu exists. Without this step it would have
    // its first frame together with the others and subscribe as they do.
    world.Step();
    MenuManager* menu = CreateMenu();
    LightIntensityOverTime* glow = pulsing("Glow");
    LightIntensityOverTime* gone = pulsing("Gone");
    world.Step();
    world.Destroy(gone->GetGameObject());
    world.Step();
    menu->EndMainMenu();
    EXPECT_TRUE(glow->fading);
    EXPECT_FALSE(early->fading);
    // The limit of 200 frames keeps a light that never fades from hanging the test; the check
    // below then fails instead.
    for (int frame = 0; frame < 200 && glow->light->intensity > 0.0f; ++frame) world.Step();
    EXPECT_EQ(glow->light->intensity, 0.0f) << "faded out in real time";
}

// The unload announcement comes delayBeforeMenuIsUnloaded seconds of real time later, also with
// game time stopped, and shows the loading overlay with its logo.
TEST_F(MainMenuFixture, TheUnloadIsAnnouncedAfterItsDelayInRealTimeWithTheOverlayShown) {
    Engine::GameObject* overlayObject = world.CreateGameObject("Overlay");
    overlayObject->SetActive(false);
    auto* overlay = overlayObject->AddComponent<VROverlay>();
    overlay->loadingCubeOverlay = world.CreateGameObject("Cube")->AddComponent<Engine::CompositorLayer>();
    overlay->loadingTextOverlay = world.CreateGameObject("Logo")->AddComponent<Engine::CompositorLayer>();
    overlayObject->SetActive(true);
    MenuManager* menu = CreateMenu();
    int announced = 0;
    ApplicationEvents::OnMenuUnload.Subscribe([&] { ++announced; });
    // With game time stopped, a delay counted in game time would never run out, so an announcement
    // can only come from real time.
    world.GetClock().SetTimeScale(0.0f);

    menu->UnloadMenu();
    // Gives up after 10 seconds of real time, so a missing announcement fails the test rather than
    // looping forever.
    const double start = world.GetClock().RealtimeSinceStartup();
    while (announced == 0 && world.GetClock().RealtimeSinceStartup() - start < 10.0) world.Step();
    EXPECT_EQ(announced, 1);
    // The delay is not set here, so this also fixes its default at 5 seconds. The tolerance of
    // 2/72, about 0.028 s, is needed because the announcement is noticed only after a whole step.
    EXPECT_NEAR(world.GetClock().RealtimeSinceStartup() - start, 5.0, 2.0 / 72);
    EXPECT_TRUE(overlay->loadingCubeOverlay->IsShown());
    EXPECT_TRUE(overlay->loadingTextOverlay->IsShown());
}

TEST_F(MainMenuFixture, TheStartSceneControlSetsTheSettingsSceneOnlyAndEndsTheMenu) {
    Engine::GameObject* catalogue = world.CreateGameObject("SceneCatalogue");
    auto* episode = catalogue->AddComponent<EpisodeDataDrawer>();
    CreateMenu();
    auto* setter = world.CreateGameObject("StartAtLake")->AddComponent<ApplicationManagerStartSceneSetter>();
    setter->startScene = SceneNames::Story_020_Lake;
    trace.clear();
    Engine::CaptureSink log;
    setter->SetStartScene();
    // Read from the fixture's holder, the same object the configuration loader gave to the
    // application.
    EXPECT_EQ(holder->gameSettings.startScene, SceneNames::Story_020_Lake);
    EXPECT_FALSE(episode->startingSceneOverride) << "the catalogue's choice is left alone";
    // A search from the back limited to position 0 matches only at the very start, so this tests
    // the prefix and leaves the button state after it open.
    EXPECT_EQ(trace.back().rfind("menu resume", 0), 0u) << "the menu ended";
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Info, "Stating application on scene: Story_020_Lake"));
}

// Five selector images, three in view: the content at one end of its scroll gives 0, at the other
// -2; each image's copy carries its own place.
TEST(MenuSceneSelectorFader, TheScrollRunsFromZeroToInViewMinusImagesAcrossTheContent) {
    App::RunSession session{App::RunServices{}};
    Engine::World& world = session.World();
    auto* window = world.CreateGameObject("Window")->AddComponent<Engine::RectTransform>();
    // The content is 2.5 wide for five images, 0.5 each, so a window of 1.5 shows three of them.
    window->SetSizeDelta({1.5f, 0.3f});
    Engine::GameObject* contentObject = world.CreateGameObject("Content", nullptr, window->GetTransform());
    auto* content = contentObject->AddComponent<Engine::RectTransform>();
    content->SetSizeDelta({2.5f, 0.3f});
    Engine::GameObject* selector = world.CreateGameObject("Selector");
    selector->SetActive(false);
    auto* fader = selector->AddComponent<MenuSceneSelectorFader>();
    fader->contentRect = content;
    fader->scrollRect = window;
    std::vector<Engine::Image*> images;
    for (int i = 0; i < 5; ++i) {
        images.push_back(
            world.CreateGameObject("Image", nullptr, contentObject->GetTransform())->AddComponent<Engine::Image>());
        fader->images.emplace_back(images.back());
    }
    selector->SetActive(true);
    ASSERT_EQ(fader->Materials().size(), 5u);
    const int alphaVec = Engine::Shader::PropertyToID("_AlphaVec");
    const int alphaScroll = Engine::Shader::PropertyToID("_AlphaScroll");
    EXPECT_EQ(images[3]->DrawnMaterial()->GetVector(alphaVec), (Engine::Vector4{0, 3, 3, 0}));
    // The image draws with its own copy of the material, so a place written for one image does not
    // show on another.
    EXPECT_TRUE(images[3]->HasPrivateMaterial());

    // 1.25 - 0.75 = 0.5, the furthest the content can shift either way with its edge still level
    // with the window's.
    const float half = 2.5f * 0.5f - 1.5f * 0.5f;
    struct Case {
        float x, scroll;
    };
    // Between the ends the value runs evenly: x = 0.5 gives 0, x = 0 gives -1 and x = -0.5 gives 3
    // - 5 = -2. The last case, x = 3, lies far past the end and is held at 0.
    for (const Case c : {Case{half, 0.0f}, Case{-half, -2.0f}, Case{0.0f, -1.0f}, Case{3.0f, 0.0f}}) {
        contentObject->GetTransform()->SetLocalPosition({c.x, 0, 0});
        world.Step();
        EXPECT_FLOAT_EQ(fader->Scroll(), c.scroll) << "content at " << c.x;
        EXPECT_FLOAT_EQ(images[0]->DrawnMaterial()->GetFloat(alphaScroll), c.scroll);
    }
}
