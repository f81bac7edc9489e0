/*
 * Carries out a jump as a chain of completion callbacks and two coroutines, with sceneTracker,
 * lastScene and currentJumpSceneData holding what later steps need. The event handler stores the
 * request and asks for the state change. OnStateEnter then starts interrupting loads, and from
 * there the chain runs through scene unloading, an optional pack swap and the scene load to
 * Settle(), which hands over to the normal scene cycle. Callbacks given to the managers are bound
 * to stay_ and coroutines run through routines_, so OnStateExit can cut the chain wherever it has
 * got to.
 */
#include "core/flow/EpisodeStates/JumpToSceneState.h"

#include "camera/CameraController.h"
#include "content/AssetManager.h"
#include "content/loading/BaseScene.h"
#include "content/loading/SceneManager.h"
#include "core/ApplicationEvents.h"
#include "core/flow/ApplicationStates.h"
#include "core/pause/PauseManager.h"
#include "platform/base/Log.h"
#include "platform/scene/Journal.h"
#include "timeline/MasterTimeline.h"

namespace Velmora {

using AssetManagement::AssetManager;
using AssetManagement::LoadType;
using SceneManagment::SceneManager;
using SceneManagment::SceneRepresentation;

JumpToSceneState::JumpToSceneState(std::shared_ptr<SceneTracker> tracker, RoutinesStarter* routineHost)
    : sceneTracker(std::move(tracker)),
      routinesStarter(routineHost),
      goToScene_(ApplicationEvents::GoToScene, this, &JumpToSceneState::GoToScene),
      routines_(routineHost) {}

void JumpToSceneState::GoToScene(const JumpToSceneData* data) {
    // Stored before the request because OnStateEnter takes no argument and reads the jump from
    // this field.
    currentJumpSceneData = data;
    proxy.StateChangeRequest(ToString(ApplicationStates::JumpToSceneState));
}

void JumpToSceneState::OnStateEnter() {
    Engine::Log::Info("JumpToSceneState OnStateEnter");
    stay_.Begin();
    currentSceneData = nullptr;
    const JumpToSceneData* data = currentJumpSceneData.Get();
    if (!data) {
        Engine::Log::Error("JumpToSceneState was entered without a scene to jump to");
        return;
    }
    // Taken before the tracker moves: OnScenesUnloaded() compares it with the new current scene to
    // decide whether the packs stay, and Settle() writes it to the journal as "from".
    lastScene = sceneTracker->CurrentScene();
    sceneTracker->SetCurrentScene(data->SceneName());

    EpisodeFlow::ShowLoadingOverlay();
    if (PauseManager* pause = PauseManager::Instance()) pause->IsEnabled = false;
    EpisodeFlow::StopSoundsAtNormalTime();

    Engine::Log::Info("Interrupt loading assets");
    AssetManager::InterruptAllLoadOperations(stay_.Bind([this] { OnLoadsInterrupted(); }));
}

void JumpToSceneState::OnLoadsInterrupted() {
    Engine::Log::Info("Assets loading interrupted. Unloading all scenes");
    SceneManager::UnloadAllScenes(stay_.Bind([this] { OnScenesUnloaded(); }));
}

void JumpToSceneState::OnScenesUnloaded() {
    if (SceneDataDrawer* scenes = SceneDataDrawer::Instance()) scenes->ClearSceneData();
    // The scene that was playing keeps its pack: only the scene itself comes again.
    if (sceneTracker->CurrentScene() == lastScene.Get()) {
        LoadTargetScene();
        return;
    }
    Engine::Log::Info("All scenes unloaded. Unloading all assets");
    AssetManager::UnloadAllAssetPacksExceptGlobal(stay_.Bind([this] { OnAssetsUnloaded(); }));
}

void JumpToSceneState::OnAssetsUnloaded() {
    Engine::Log::Info("All assets unloaded. Loading next scene assets");
    routines_.Start(LoadTargetAssets());
}

Engine::Routine JumpToSceneState::LoadTargetAssets() {
    co_await Engine::EndOfFrame();
    const SceneRepresentation* target = sceneTracker->CurrentScene();
    if (!target) co_return;
    // The scene follows its pack; its file work can begin on the loading workers meanwhile.
    if (SceneManagment::BaseScene* scene = target->Scene()) scene->ReadAhead();
    // Both branches end in OnTargetAssetsLoaded(). With the pack already in, no load is started
    // that could call back, so the direct call keeps the chain going.
    if (AssetManager::IsAssetPackLoaded(target->SceneAssetPack())) {
        Engine::Log::Info("Asset pack for scene {0} already loaded", target->ToString());
        OnTargetAssetsLoaded();
        co_return;
    }
    Engine::Log::Info("Loading Asset pack for scene {0}", target->ToString());
    AssetManager::LoadAssetPack(target->SceneAssetPack(), LoadType::AllAtOnce,
                                stay_.Bind([this] { OnTargetAssetsLoaded(); }));
}

void JumpToSceneState::OnTargetAssetsLoaded() {
    Engine::Log::Info("All assets loaded. Loading next scene");
    LoadTargetScene();
}

void JumpToSceneState::LoadTargetScene() {
    const SceneRepresentation* target = sceneTracker->CurrentScene();
    if (!target) {
        Engine::Log::Error("There is no current scene to jump to");
        return;
    }
    SceneManager::LoadSceneAsync(target->Scene(), Engine::LoadSceneMode::Additive,
                                 stay_.Bind([this](Engine::Scene* scene) { OnTargetSceneLoaded(scene); }));
}

void JumpToSceneState::OnTargetSceneLoaded(Engine::Scene* scene) {
    ApplicationEvents::OnSceneLoaded.Raise(scene);
    routines_.Start(Settle());
}

Engine::Routine JumpToSceneState::Settle() {
    const SceneRepresentation* target = sceneTracker->CurrentScene();
    const JumpToSceneData* data = currentJumpSceneData.Get();
    if (!target) co_return;
    // Name and offset are copied into the coroutine before its first wait, so the steps after it
    // keep this jump's values even if currentJumpSceneData is replaced meanwhile.
    const SceneNames targetName = target->SceneName();
    const double offset = data ? data->TimeOffSet() : 0.0;

    co_await Engine::NextFrame();
    if (MasterTimeline* master = MasterTimeline::Instance()) master->JumpToScene(targetName, 0.0);
    // With an offset of 12.5 the timeline goes to the scene's start on one frame and to 12.5 past
    // it on the next. An offset of 0, a negative one or missing jump data skips the second move
    // and its extra frame.
    if (offset > 0.0) {
        co_await Engine::NextFrame();
        if (MasterTimeline* master = MasterTimeline::Instance()) master->JumpToScene(targetName, offset);
    }
    const SceneDataDrawer* scenes = SceneDataDrawer::Instance();
    currentSceneData = scenes ? scenes->GetSceneData(targetName) : nullptr;
    EpisodeFlow::InitializeScene(currentSceneData);
    co_await Engine::NextFrame();

    EpisodeFlow::HideLoadingOverlay();
    if (CameraController* camera = CameraController::Instance()) camera->CameraRecenter();
    if (PauseManager* pause = PauseManager::Instance()) {
        pause->IsEnabled = true;
        pause->ApplicationResume(PauseReason::UserInput);
    }
    co_await Engine::NextFrame();

    // Null when no scene was current on entry; the journal then records "None".
    const SceneRepresentation* from = lastScene.Get();
    Engine::Journal::Note(
        "", "Jumps", "Jumped",
        {{"from", from ? from->ToString() : std::string("None")}, {"to", ToString(targetName)}, {"offset", offset}});
    // Requested last, because leaving the state stops routines_, and this coroutine runs there.
    proxy.StateChangeRequest(ToString(ApplicationStates::LoadNextSceneAssetsState));
}

void JumpToSceneState::OnStateExit() {
    Engine::Log::Info("JumpToSceneState OnStateExit");
    // The chain waits sometimes on a callback and sometimes in a coroutine, so both have to be
    // ended; otherwise a late completion could carry on with the old jump after another state has
    // taken over.
    stay_.End();
    routines_.StopAll();
}

}  // namespace Velmora
