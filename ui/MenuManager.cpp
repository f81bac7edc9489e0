/*
 * Runs the main menu from its opening to its removal: it gathers the buttons and locks them,
 * starts the music and the timeline, and unlocks the buttons when told to. EndMainMenu closes the
 * choice and lets the timeline go on; UnloadMenu is a separate call that asks for the removal
 * after a delay. Enabling and disabling share the list gathered in Awake and skip buttons
 * destroyed since. The sound engine, the timeline and the other managers are optional, and a
 * missing one skips just its own step.
 */
#include "ui/MenuManager.h"

#include "content/catalogue/EpisodeDataDrawer.h"
#include "core/ApplicationEvents.h"
#include "core/ApplicationManager.h"
#include "interactivity/InteractivityManager.h"
#include "platform/base/Log.h"
#include "platform/reflect/Registry.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Journal.h"
#include "platform/scene/World.h"
#include "platform/sound/SoundEngine.h"
#include "ui/VROverlay.h"

namespace Velmora {

void MenuManager::Awake() {
    instance = this;
    SetCurrent(this);
    canvasMenuButtons.clear();
    if (Engine::World* world = GetGameObject()->GetWorld())
        for (Engine::Scene* scene : world->LoadedScenes())
            for (Engine::GameObject* root : scene->GetRootGameObjects())
                for (CustomGUIButton* button : root->GetComponentsInChildren<CustomGUIButton>())
                    canvasMenuButtons.emplace_back(button);
    // Has to follow the gathering: it works on the gathered list and would disable nothing before
    // it.
    DisableMenuButtons();
    PostOnSelf(playMusicEvent);
    if (Engine::TimelinePlayer* player = director.Get()) player->Play();
    Engine::Journal::Note(*this, "Menu", "Started", {{"buttons", static_cast<int32_t>(canvasMenuButtons.size())}});
}

void MenuManager::OnDestroy() {
    // A newer manager may have taken the pointer over; the check keeps the older one from clearing
    // it when it goes.
    if (instance == this) instance = nullptr;
    ClearCurrent(this);
}

std::vector<CustomGUIButton*> MenuManager::CanvasMenuButtons() const {
    std::vector<CustomGUIButton*> live;
    for (const Engine::Ref<CustomGUIButton>& button : canvasMenuButtons)
        if (CustomGUIButton* alive = button.Get()) live.push_back(alive);
    return live;
}

void MenuManager::EnableMenuButtons() {
    const std::vector<CustomGUIButton*> buttons = CanvasMenuButtons();
    for (CustomGUIButton* button : buttons) button->EnableInteraction();
    // Until then a press on the menu's own buttons does nothing: the journal says when it may.
    Engine::Journal::Note(*this, "Menu", "ButtonsEnabled", {{"buttons", static_cast<int32_t>(buttons.size())}});
}

void MenuManager::DisableMenuButtons() {
    for (CustomGUIButton* button : CanvasMenuButtons()) button->DisableInteraction();
}

void MenuManager::NarratorButtonPressedOn() { SetNarratorMuted(false); }

void MenuManager::NarratorButtonPressedOff() { SetNarratorMuted(true); }

// The parameter is a mute, so its value runs opposite to the journal's "on": muted sends 1 and
// notes false.
void MenuManager::SetNarratorMuted(bool muted) {
    if (Engine::Sound::SoundEngine* sound = Engine::Sound::SoundEngine::Current())
        sound->SetRTPCValue(muteDialogueParameter, muted ? 1.0f : 0.0f);
    Engine::Journal::Note(*this, "Menu", "Narrator", {{"on", !muted}});
}

void MenuManager::EndMainMenu() {
    PostOnSelf(stopMusicEvent);
    if (InteractivityManager* interactivity = InteractivityManager::Instance()) interactivity->OnInteractionEnd.Raise();
    // Comes before the event, so its listeners find the buttons already locked.
    DisableMenuButtons();
    OnMenuResume.Raise();
    if (Engine::TimelinePlayer* player = director.Get()) player->Resume();
    const GameSettings* settings =
        ApplicationManager::Instance() ? &ApplicationManager::Instance()->Settings() : nullptr;
    Engine::Journal::Note(*this, "Menu", "Chose",
                          {{"scene", ToString(ChosenScene())}, {"offset", settings ? settings->startOffset : 0.0}});
}

// Tries three sources in order: the settings when the menu is skipped, the catalogue's first
// scene, then the settings again. Without a manager the catalogue is still asked, and the fixed
// scene is used when that has nothing either.
SceneNames MenuManager::ChosenScene() {
    const ApplicationManager* manager = ApplicationManager::Instance();
    const EpisodeDataDrawer* episode = EpisodeDataDrawer::Instance();
    if (manager && !manager->Settings().startInMenu) return manager->Settings().startScene;
    if (const SceneManagment::SceneRepresentation* first = episode ? episode->GetFirstSceneData() : nullptr)
        return first->SceneName();
    return manager ? manager->Settings().startScene : SceneNames::Story_010_TownSchool;
}

void MenuManager::UnloadMenu() { StartRoutine(UnloadMenuAfterDelay()); }

Engine::Routine MenuManager::UnloadMenuAfterDelay() {
    // Real time keeps the delay the same length when game time is slowed or stopped.
    co_await Engine::WaitForSecondsRealtime(delayBeforeMenuIsUnloaded);
    ApplicationEvents::OnMenuUnload.Raise();
    if (VROverlay* overlay = VROverlay::Instance()) overlay->Show(true);
}

void MenuManager::PostOnSelf(const std::string& eventName) {
    // Both music events go out under this object's id, so the stop event addresses the same sound
    // object as the play event.
    if (Engine::Sound::SoundEngine* sound = Engine::Sound::SoundEngine::Current())
        sound->PostEvent(eventName, Engine::Sound::ToGameObjectId(GetGameObject()->GetInstanceID()));
}

}  // namespace Velmora

VELMORA_COMPONENT(Velmora::MenuManager);
VELMORA_METHOD(Velmora::MenuManager, EnableMenuButtons);
VELMORA_METHOD(Velmora::MenuManager, DisableMenuButtons);
VELMORA_METHOD(Velmora::MenuManager, NarratorButtonPressedOn);
VELMORA_METHOD(Velmora::MenuManager, NarratorButtonPressedOff);
VELMORA_METHOD(Velmora::MenuManager, EndMainMenu);
VELMORA_METHOD(Velmora::MenuManager, UnloadMenu);
