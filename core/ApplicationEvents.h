// ApplicationEvents: the static hub through which parts announce and request scene, menu, chapter
// and language changes without knowing each other. Each event is an Engine::Event: raising calls,
// in subscription order, the handlers subscribed when the raise began; member handlers are
// identified by (object, method). The hub starts empty and lives for the run (Reset empties it when a
// run starts and ends); handlers run inside the raise, so a handler may change the application
// state before the raise returns.
#pragma once

#include "core/AudioLanguage.h"
#include "core/JumpToSceneData.h"
#include "core/SceneNames.h"
#include "core/SubtitleLanguage.h"
#include "platform/base/Event.h"
#include "platform/scene/Scene.h"

namespace Velmora {

class ApplicationEvents {
public:
    ApplicationEvents() = delete;

    // A scene has just been loaded additively.
    static inline Engine::Event<Engine::Scene*> OnSceneLoaded;
    // A story scene has just been unloaded.
    static inline Engine::Event<SceneNames> onSceneUnloaded;
    // The main menu has played out and may be unloaded.
    static inline Engine::Event<> OnMenuUnload;
    // Jump to a scene (the entry asset chosen in the pause menu).
    static inline Engine::Event<const JumpToSceneData*> GoToScene;
    // The master timeline reached the moment to load the next scene.
    static inline Engine::Event<> LoadNextScene;
    static inline Engine::Event<> GoToMenu;
    static inline Engine::Event<> OnSceneFinish;
    static inline Engine::Event<> OnChapterFinish;
    static inline Engine::Event<AudioLanguage> OnSetAudioLanguage;
    static inline Engine::Event<SubtitleLanguage> OnSetSubtitlesLanguage;

    // Forgets every subscription of every event above.
    static void Reset() {
        OnSceneLoaded.Clear();
        onSceneUnloaded.Clear();
        OnMenuUnload.Clear();
        GoToScene.Clear();
        LoadNextScene.Clear();
        GoToMenu.Clear();
        OnSceneFinish.Clear();
        OnChapterFinish.Clear();
        OnSetAudioLanguage.Clear();
        OnSetSubtitlesLanguage.Clear();
    }
};

}  // namespace Velmora
