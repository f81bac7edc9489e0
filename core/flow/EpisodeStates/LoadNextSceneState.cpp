/*
 * Brings in the scene after the current one, either at once or when the timeline asks for it.
 * OnStateEnter chooses from the pack's state and the signal's; both ways go through LoadScene(),
 * whose completion reaches OnSceneLoaded() and the request for the next state. The callback and
 * the event subscription last no longer than the stay, since OnStateExit ends both.
 */
#include "core/flow/EpisodeStates/LoadNextSceneState.h"

#include "content/AssetManager.h"
#include "content/loading/SceneManager.h"
#include "core/ApplicationEvents.h"
#include "core/flow/ApplicationStates.h"
#include "platform/base/Log.h"

namespace Velmora {

using AssetManagement::AssetManager;
using SceneManagment::SceneManager;
using SceneManagment::SceneRepresentation;

LoadNextSceneState::LoadNextSceneState(std::shared_ptr<SceneTracker> tracker) : sceneTracker(std::move(tracker)) {}

void LoadNextSceneState::OnStateEnter() {
    stay_.Begin();
    loadStarted_ = false;
    const SceneRepresentation* next = sceneTracker->NextScene();
    Engine::Log::Info("LoadNextSceneState OnStateEnter, loading : {0}", next ? next->ToString() : std::string("None"));
    // The null test comes first so that a missing next scene is not dereferenced. It also means
    // that next is non-null past the check below, where its name is logged.
    isAssetPackLoaded = next && AssetManager::IsAssetPackLoaded(next->SceneAssetPack());
    if (!isAssetPackLoaded) {
        LoadScene();
        return;
    }
    // Its signal has already passed: it will not come again, and the scene is due now.
    if (EpisodeFlow::NextSceneLoadSignalPassed(*sceneTracker)) {
        Engine::Log::Info("The time to load the scene {0} has already passed. Loading it at once.", next->ToString());
        LoadScene();
        return;
    }
    // Subscribed on the waiting path alone; the two returns above have already called LoadScene().
    loadNextScene_ = Engine::Subscription(ApplicationEvents::LoadNextScene, this, &LoadNextSceneState::OnLoadNextScene);
}

void LoadNextSceneState::OnLoadNextScene() { LoadScene(); }

void LoadNextSceneState::LoadScene() {
    // One load per stay, whatever number of signals arrives meanwhile.
    if (loadStarted_) return;
    const SceneRepresentation* next = sceneTracker->NextScene();
    if (!next) return;
    // Set after the null check, so a call that finds no next scene does not use up the stay's one
    // load, and before the load starts, so a signal during it returns early.
    loadStarted_ = true;
    SceneManager::LoadSceneAsync(next->Scene(), Engine::LoadSceneMode::Additive,
                                 stay_.Bind([this](Engine::Scene* scene) { OnSceneLoaded(scene); }));
}

void LoadNextSceneState::OnSceneLoaded(Engine::Scene* scene) {
    if (scene) {
        Engine::Log::Write(Engine::LogLevel::Info, "Scene " + scene->GetName() + " loaded successfully");
        ApplicationEvents::OnSceneLoaded.Raise(scene);
    } else {
        // The cycle goes on so the story keeps its clock; the scene plays without its content.
        const SceneRepresentation* next = sceneTracker->NextScene();
        Engine::Log::Error("Scene {0} could not be loaded", next ? next->ToString() : std::string("None"));
    }
    proxy.StateChangeRequest(ToString(ApplicationStates::ShutdownCurrentSceneState));
}

void LoadNextSceneState::OnStateExit() {
    Engine::Log::Info("LoadNextSceneState OnStateExit");
    stay_.End();
    loadNextScene_.Reset();
}

}  // namespace Velmora
