/*
 * Starts an episode as a chain in which each link begins the next: OnStateEnter requests the asset
 * pack, its callback requests the scene, that callback starts PlayFirstScene, and this starts
 * EnterSceneCycle, which asks the machine for the next state. The scene is not handed along the
 * chain; the steps that need it read it from sceneTracker. Load callbacks are bound to stay_ and
 * routines are held by routines_, so OnStateExit can cut the chain wherever it stands.
 */
#include "core/flow/EpisodeStates/InitializeEpisodeState.h"

#include "camera/CameraController.h"
#include "content/AssetManager.h"
#include "content/catalogue/EpisodeDataDrawer.h"
#include "content/catalogue/SceneDataDrawer.h"
#include "content/loading/BaseScene.h"
#include "content/loading/SceneManager.h"
#include "core/ApplicationEvents.h"
#include "core/flow/ApplicationStates.h"
#include "platform/base/Log.h"
#include "timeline/MasterTimeline.h"

namespace Velmora {

using AssetManagement::AssetManager;
using AssetManagement::LoadType;
using SceneManagment::SceneManager;
using SceneManagment::SceneRepresentation;

namespace {
// The start scene's place in the episode order; -1 (with the warning) when it is not there.
int32_t StartIndex(SceneTracker& tracker, SceneNames startScene) {
    const auto& scenes = tracker.Scenes();
    // Null entries are skipped but keep their place: in a list of A, null, B, the index of B is 2.
    for (size_t i = 0; i < scenes.size(); ++i)
        if (scenes[i] && scenes[i]->SceneName() == startScene) return static_cast<int32_t>(i);
    Engine::Log::Warning("No scene data found for scene: {0}. Please add its representation to the ChapterDataDrawer",
                         ToString(startScene));
    return -1;
}
}  // namespace

InitializeEpisodeState::InitializeEpisodeState(std::shared_ptr<SceneTracker> tracker, RoutinesStarter* routineHost)
    : sceneTracker(std::move(tracker)), routinesStarter(routineHost), routines_(routineHost) {}

void InitializeEpisodeState::OnStateEnter() {
    Engine::Log::Info("InitializeEpisodeState OnStateEnter");
    stay_.Begin();

    if (SceneDataDrawer* scenes = SceneDataDrawer::Instance()) scenes->CacheScenesTimes();
    else Engine::Log::Error("SceneDataDrawer Instance is null");
    // The scene order has to be cached before the first scene is asked for and before the tracker
    // is reset below.
    EpisodeDataDrawer* episode = EpisodeDataDrawer::Instance();
    if (episode) episode->CacheScenes();
    else Engine::Log::Error("EpisodeDataDrawer Instance is null");

    EpisodeFlow::ApplyPixelDensity();

    GameSettings& settings = EpisodeFlow::Settings();
    // settings is a reference, so the first scene replaces startScene in the shared settings, and
    // PlayFirstScene later reads it from there.
    if (settings.startInMenu && episode)
        if (const SceneRepresentation* first = episode->GetFirstSceneData()) settings.startScene = first->SceneName();

    // The order was just rebuilt; the tracker takes it afresh rather than a list of an earlier episode.
    sceneTracker->Reset();
    // The index is searched in the tracker's own list, so this has to follow the reset; an index
    // from the earlier list could point at another scene.
    sceneTracker->SetStartSceneIndex(StartIndex(*sceneTracker, settings.startScene));
    sceneTracker->SetCurrentSceneIndex(sceneTracker->StartSceneIndex());

    EpisodeFlow::EnablePauseSystem();

    if (const SceneRepresentation* current = sceneTracker->CurrentScene()) {
        Engine::Log::Info("Loading first scene assets");
        // The scene follows its pack; its file work can begin on the loading workers meanwhile.
        if (SceneManagment::BaseScene* scene = current->Scene()) scene->ReadAhead();
        AssetManager::LoadAssetPack(current->SceneAssetPack(), LoadType::AllAtOnce,
                                    stay_.Bind([this] { OnFirstSceneAssetsLoaded(); }));
    } else {
        Engine::Log::Error("There is no current scene: the episode cannot start at {0}", ToString(settings.startScene));
    }

    // Announced while the first scene is still loading.
    ApplicationEvents::OnSetAudioLanguage.Raise(settings.audioLanguage);
    ApplicationEvents::OnSetSubtitlesLanguage.Raise(settings.subtitleLanguage);
}

void InitializeEpisodeState::OnFirstSceneAssetsLoaded() {
    const SceneRepresentation* current = sceneTracker->CurrentScene();
    // Without a current scene the chain ends here, and no state change is requested.
    if (!current) return;
    Engine::Log::Info("Loading first scene");
    SceneManager::LoadSceneAsync(current->Scene(), Engine::LoadSceneMode::Additive,
                                 stay_.Bind([this](Engine::Scene* scene) { OnFirstSceneLoaded(scene); }));
}

void InitializeEpisodeState::OnFirstSceneLoaded(Engine::Scene* scene) {
    // Announced before the routine is started; PlayFirstScene then waits a frame before it moves
    // the timeline.
    ApplicationEvents::OnSceneLoaded.Raise(scene);
    routines_.Start(PlayFirstScene());
}

Engine::Routine InitializeEpisodeState::PlayFirstScene() {
    co_await Engine::NextFrame();
    const GameSettings& settings = EpisodeFlow::Settings();
    if (MasterTimeline* master = MasterTimeline::Instance()) {
        // The jump comes before the play so that the story does not run from its old position. For
        // a startOffset of 5, playback begins 5 into the start scene.
        master->JumpToScene(settings.startScene, settings.startOffset);
        EpisodeFlow::PlayStory(*master);
    }
    const SceneDataDrawer* scenes = SceneDataDrawer::Instance();
    if (const SceneRepresentation* current = sceneTracker->CurrentScene(); current && scenes)
        EpisodeFlow::InitializeScene(scenes->GetSceneData(current->SceneName()));
    // Started through routines_ like the first routine, so leaving during the wait stops this one
    // too.
    routines_.Start(EnterSceneCycle());
}

Engine::Routine InitializeEpisodeState::EnterSceneCycle() {
    // Real time is used so that a paused or slowed game clock does not stretch the wait.
    co_await Engine::WaitForSecondsRealtime(0.5);
    if (CameraController* camera = CameraController::Instance()) {
        camera->CameraRecenter();
        camera->CameraEnable();
    }
    EpisodeFlow::HideLoadingOverlay();
    // The request comes last because leaving the state runs OnStateExit, which stops this very
    // routine.
    proxy.StateChangeRequest(ToString(ApplicationStates::LoadNextSceneAssetsState));
}

void InitializeEpisodeState::OnStateExit() {
    Engine::Log::Info("InitializeEpisodeState OnStateExit");
    // Ending the stay silences loads still under way; otherwise a late one could start
    // PlayFirstScene after the state was left. StopAll then handles the routines already running.
    stay_.End();
    routines_.StopAll();
}

}  // namespace Velmora
