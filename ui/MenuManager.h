// MenuManager: the controller of the main menu's scene. At creation it becomes Instance (the last
// one created wins; cleared when it goes), gathers every active menu button of the loaded scenes
// (CustomGUIButton; buttons created later are not gathered), disables them, posts playMusicEvent on its
// own object and plays the menu timeline (director), when there is one.
//  - EnableMenuButtons / DisableMenuButtons switch the gathered buttons; the menu content enables
//    them when choosing becomes possible.
//  - NarratorButtonPressedOn / Off set the global sound parameter muteDialogueParameter to 0 / 1.
//  - EndMainMenu, once a start scene is chosen: posts stopMusicEvent, ends the current interactivity
//    manager's moment, disables the buttons, raises OnMenuResume and resumes the menu timeline.
//  - UnloadMenu, once the menu has played out: delayBeforeMenuIsUnloaded seconds of real time later
//    raises ApplicationEvents::OnMenuUnload and shows the loading overlay with its logo.
// It notes "Menu" "Started" at creation and "Menu" "Chose" (the scene the episode will start at and
// the offset) when the menu ends.
#pragma once

#include <string>
#include <vector>

#include "core/IMainMenu.h"
#include "core/SceneNames.h"
#include "platform/base/Event.h"
#include "platform/routines/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/sequencer/TimelinePlayer.h"
#include "ui/CustomGUIButton.h"

namespace Velmora {

class MenuManager final : public Engine::Component, public IMainMenu {
public:
    static MenuManager* Instance() { return instance; }

    Engine::Ref<Engine::TimelinePlayer> director;
    float delayBeforeMenuIsUnloaded = 5.0f;  // seconds of real time
    std::string playMusicEvent = "Nimbrel_Home_Menu_Play";
    std::string stopMusicEvent = "Nimbrel_Home_Menu_Stop";
    std::string muteDialogueParameter = "MuteDialog";

    // Raised when the menu ends (a start scene was chosen).
    Engine::Event<> OnMenuResume;
    Engine::Event<>& MenuResumed() override { return OnMenuResume; }
    Engine::Component& MenuComponent() override { return *this; }

    // The buttons gathered at creation that still exist.
    std::vector<CustomGUIButton*> CanvasMenuButtons() const;

    void EnableMenuButtons();
    void DisableMenuButtons();
    void NarratorButtonPressedOn();
    void NarratorButtonPressedOff();
    void EndMainMenu();
    void UnloadMenu();

    // The scene the episode will start at: with startInMenu the catalogue's first scene (the
    // selector's choice when one was made), otherwise the settings' startScene.
    static SceneNames ChosenScene();

    void Awake() override;
    void OnDestroy() override;

    template <class V>
    void Visit(V& v) {
        v("director", director);
        v("delayBeforeMenuIsUnloaded", delayBeforeMenuIsUnloaded);
        v("playMusicEvent", playMusicEvent);
        v("stopMusicEvent", stopMusicEvent);
        v("muteDialogueParameter", muteDialogueParameter);
    }

private:
    Engine::Routine UnloadMenuAfterDelay();
    void PostOnSelf(const std::string& eventName);
    void SetNarratorMuted(bool muted);

    static inline MenuManager* instance = nullptr;
    // A button may go before the menu.
    std::vector<Engine::Ref<CustomGUIButton>> canvasMenuButtons;
};

}  // namespace Velmora
