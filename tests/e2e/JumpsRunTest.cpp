// The bundled episode started in the main menu, with jumps and a return to the menu along the way.
// The test presses the menu's scene selector and the pause menu's buttons as the viewer would (the
// jump 30 s into the playing scene, which the pause menu has no button for, is raised as the pause
// menu raises it) and reads the run's own record: the states passed, the journal's notes, and what
// is left in the world at the end.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "app/PlayOptions.h"
#include "app/Player.h"
#include "content/catalogue/SceneDataDrawer.h"
#include "core/ApplicationEvents.h"
#include "core/ApplicationManager.h"
#include "core/JumpToSceneData.h"
#include "core/pause/PauseManager.h"
#include "platform/base/Log.h"
#include "ui/CustomGUIButton.h"
#include "ui/MenuManager.h"
#include "ui/PauseMenu.h"
#include "ui/PauseMenuButton.h"

using namespace Velmora;
using namespace Velmora::App;
using Strings = std::vector<std::string>;

namespace {

constexpr SceneNames JAZZ_CLUB = SceneNames::Story_080_JazzClub;  // 35 s long
constexpr SceneNames GRANDMA_TOWN = SceneNames::Story_130_GrandMaTown;

// A copy of the bundled episode whose settings start in the menu.
struct MenuEpisode {
    std::filesystem::path root;
    MenuEpisode() {
        root = std::filesystem::temp_directory_path() /
               ("velmora-e2e-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
                std::to_string(::getpid()));
        std::filesystem::remove_all(root);
        std::filesystem::copy(BundledEpisode(), root, std::filesystem::copy_options::recursive);
        const std::filesystem::path settings = root / "resources" / "SettingsHolder.asset.json";
        std::ifstream in(settings);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string off = "\"startInMenu\": false";
        const size_t at = text.find(off);
        EXPECT_NE(at, std::string::npos);
        if (at != std::string::npos) text.replace(at, off.size(), "\"startInMenu\": true");
        std::ofstream(settings) << text;
    }
    ~MenuEpisode() { std::filesystem::remove_all(root); }
};

double SceneStart(SceneNames scene) {
    const auto times = SceneDataDrawer::Instance()->GetSceneTimes(scene);
    return times ? times->startTime : 0.0;
}

int NotesOf(const RunRecorder& r, const std::string& what) {
    int count = 0;
    for (const auto& note : r.Notes()) count += note.what == what;
    return count;
}

// The menu waits for a choice once its timeline has paused after the introduction.
bool MenuWaitsForAChoice() {
    const MenuManager* menu = MenuManager::Instance();
    return menu && menu->director && menu->director->GetState() == Engine::PlayState::Paused;
}

// The viewer presses the button of the pause menu that matches: the menu entry, or a scene's.
bool PressPauseMenuButton(bool menuEntry, SceneNames scene = SceneNames::Story_010_TownSchool) {
    for (const Engine::Ref<PauseMenuButton>& button : PauseMenu::Instance()->SceneButtons()) {
        const JumpToSceneData* entry = button ? button->SceneData() : nullptr;
        if (!entry || entry->IsMenu() != menuEntry || (!menuEntry && entry->SceneName() != scene)) continue;
        button->GetGameObject()->GetComponent<CustomGUIButton>()->Interact();
        return true;
    }
    ADD_FAILURE() << "the pause menu has no such button";
    return false;
}

// The viewer presses the scene selector's button of the scene.
bool PressSelectorButton(SceneNames scene) {
    for (PauseMenuButton* button : MenuManager::Instance()->GetGameObject()->GetComponentsInChildren<PauseMenuButton>())
        if (button->SceneData() && button->SceneData()->SceneName() == scene) {
            button->GetGameObject()->GetComponent<CustomGUIButton>()->Interact();
            return true;
        }
    ADD_FAILURE() << "the selector has no button for " << ToString(scene);
    return false;
}

}  // namespace

TEST(JumpsRun, MenuJumpsAndTheReturnToTheMenuPassEveryStateAndLeaveNothingBehind) {
    MenuEpisode episode;
    PlayOptions options;
    options.episode = episode.root;
    options.console = false;
    options.progress = false;
    options.printSummary = false;

    JumpToSceneData sameScene;
    sameScene.sceneName = JAZZ_CLUB;
    sameScene.timeOffSet = 30.f;

    int step = 0;
    double landed = 0.0;
    Player player(options);
    player.SetFrameObserver([&](const Engine::World&, const RunRecorder& r) {
        switch (step) {
            case 0:  // the menu: a later scene
                if (MenuWaitsForAChoice()) PressSelectorButton(JAZZ_CLUB), ++step;
                return;
            case 1:  // 5 s into it, paused: the scene playing, 30 s in
                if (NotesOf(r, "Ended") == 1 && r.StoryTime() >= SceneStart(JAZZ_CLUB) + 5.0) {
                    PauseManager::Instance()->ApplicationPause(PauseReason::UserInput);
                    ApplicationEvents::GoToScene.Raise(&sameScene);
                    ++step;
                }
                return;
            case 2:  // landed; 3 s later another scene, on its pause-menu button
                if (NotesOf(r, "Jumped") == 1) {
                    if (landed == 0.0) landed = r.StoryTime();
                    if (r.StoryTime() >= landed + 3.0) {
                        PauseManager::Instance()->ApplicationPause(PauseReason::UserInput);
                        PressPauseMenuButton(false, GRANDMA_TOWN);
                        ++step;
                    }
                }
                return;
            case 3:  // 5 s into it, back to the menu with the pause menu's menu entry
                if (NotesOf(r, "Jumped") == 2 && r.StoryTime() >= SceneStart(GRANDMA_TOWN) + 5.0) {
                    PauseManager::Instance()->ApplicationPause(PauseReason::UserInput);
                    PressPauseMenuButton(true);
                    ++step;
                }
                return;
            case 4:  // the menu again, ended without a pick: the episode starts from its first scene
                if (NotesOf(r, "ReturnedToMenu") == 1 && MenuWaitsForAChoice())
                    MenuManager::Instance()->EndMainMenu(), ++step;
                return;
            default:
                return;
        }
    });

    Engine::CaptureSink log;
    ASSERT_EQ(player.Run(), 0);
    ASSERT_EQ(step, 5) << "every step of the viewer's way was taken";
    const RunRecorder& r = *player.Record();
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0u)
        << ::testing::PrintToString(log.Messages(Engine::LogLevel::Error));
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning), 0u)
        << ::testing::PrintToString(log.Messages(Engine::LogLevel::Warning));
    EXPECT_TRUE(player.Summary().chapterFinished);

    // The application's states, and the play-chapter states around each jump and return.
    Strings top;
    for (const auto& s : r.States())
        if (!s.chapter) top.push_back(s.name);
    EXPECT_EQ(top, (Strings{"InitializationState", "MenuState", "PlayChapterState", "MenuState", "PlayChapterState"}));
    Strings around;
    for (size_t i = 0; i < r.States().size(); ++i) {
        const auto& s = r.States()[i];
        if (!s.chapter) continue;
        if (s.name == "JumpToSceneState" || s.name == "UnloadEverythingState" || s.name == "JumpToMenuState" ||
            s.name == "InitializeEpisodeState")
            around.push_back(s.name);
    }
    EXPECT_EQ(around, (Strings{"InitializeEpisodeState", "JumpToSceneState", "JumpToSceneState",
                               "UnloadEverythingState", "JumpToMenuState", "InitializeEpisodeState"}));

    // The journal tells the way, with the scenes and offsets.
    Strings notes;
    for (const auto& note : r.Notes()) {
        if (note.subsystem != "Menu" && note.subsystem != "Jumps") continue;
        std::ostringstream text;
        text << note.subsystem << " " << note.what;
        for (const auto& [name, value] : note.values) {
            if (name == "buttons") continue;
            text << " " << name << "=";
            if (const auto* s = std::get_if<std::string>(&value)) text << *s;
            else text << std::get<double>(value);
        }
        notes.push_back(text.str());
    }
    EXPECT_EQ(notes,
              (Strings{"Menu Started", "Menu Chose scene=Story_080_JazzClub offset=0", "Menu Ended",
                       "Jumps Jumped from=Story_080_JazzClub to=Story_080_JazzClub offset=30",
                       "Jumps Jumped from=Story_080_JazzClub to=Story_130_GrandMaTown offset=0", "Jumps ReturnedToMenu",
                       "Menu Started", "Menu Chose scene=Story_010_TownSchool offset=0", "Menu Ended"}));

    // Nothing left behind: every story scene's stay ended but the last one's, and every pack went
    // but the global one and the last scene's.
    ASSERT_FALSE(r.Scenes().empty());
    for (size_t i = 0; i + 1 < r.Scenes().size(); ++i)
        EXPECT_NE(r.Scenes()[i].unloaded, RunRecorder::NONE) << r.Scenes()[i].name;
    EXPECT_EQ(r.Scenes().back().name, "Story_170_Epilogue");
    EXPECT_EQ(r.Scenes().back().unloaded, RunRecorder::NONE);
    Strings resident;
    for (const auto& pack : r.Packs())
        if (pack.unloaded == RunRecorder::NONE && !pack.interrupted) resident.push_back(pack.id);
    EXPECT_EQ(resident, (Strings{"GlobalAssets", "Pack_170_Epilogue"}));
    EXPECT_EQ(r.MaxStoryScenesResident(), 2);
}
