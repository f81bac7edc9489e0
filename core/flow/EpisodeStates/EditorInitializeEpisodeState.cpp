#include "core/flow/EpisodeStates/EditorInitializeEpisodeState.h"

#include <algorithm>

#include "camera/CameraController.h"
#include "content/catalogue/MasterTimelineSource.h"
#include "content/catalogue/SceneDataDrawer.h"
#include "core/ApplicationEvents.h"
#include "platform/base/Log.h"
#include "platform/scene/World.h"
#include "timeline/MasterTimeline.h"
#include "ui/PauseMenu.h"

namespace Velmora {

namespace {
void InitializeSceneAhead() {
    const SceneDataDrawer* scenes = SceneDataDrawer::Instance();
    if (!scenes) return;
    // The last scene's finish ends the story: no scene lies ahead of it, and none is to start.
    const double ahead = MasterTimelineSource::CurrentTime() + EditorInitializeEpisodeState::SCENE_LOOKAHEAD;
    const bool sceneAhead = std::any_of(scenes->scenesTimes.begin(), scenes->scenesTimes.end(),
                                        [ahead](const auto& entry) { return entry.second.endTime > ahead; });
    if (sceneAhead)
        EpisodeFlow::InitializeScene(scenes->GetCurrentSceneData(EditorInitializeEpisodeState::SCENE_LOOKAHEAD));
}
}  // namespace

EditorInitializeEpisodeState::EditorInitializeEpisodeState(RoutinesStarter* routineHost,
                                                           std::vector<Engine::Ref<AssetManagement::BaseAsset>> assets)
    : routinesStarter(routineHost), assetsToLoad(std::move(assets)), routines_(routineHost) {}

void EditorInitializeEpisodeState::OnStateEnter() {
    stay_.Begin();
    EpisodeFlow::ApplyPixelDensity();
    EpisodeFlow::EnablePauseSystem();

    firstSceneName = static_cast<SceneNames>(std::numeric_limits<int32_t>::max());
    if (Engine::World* world = Engine::World::CurrentOrNull()) {
        for (Engine::Scene* scene : world->LoadedScenes()) {
            // The tool may show a story scene by its short name ("010_TownSchool") or by its full
            // one ("Story_010_TownSchool", as the catalogue names it); both are the same scene.
            std::optional<SceneNames> name = ParseSceneName("Story_" + scene->GetName());
            if (!name) name = ParseSceneName(scene->GetName());
            if (!name) continue;
            firstSceneName = std::min(firstSceneName, *name);
            ApplicationEvents::OnSceneLoaded.Raise(scene);
        }
    }

    loadedAssets = 0;
    sceneFinish_ =
        Engine::Subscription(ApplicationEvents::OnSceneFinish, this, &EditorInitializeEpisodeState::OnSceneFinish);
    // Playback starts when the last asset is in: the list must name at least one.
    if (assetsToLoad.empty()) {
        Engine::Log::Error(
            "FSMInitializer.editorAssetsToLoad is empty: playback starts when its last asset is in, so it does not "
            "start");
        return;
    }
    const std::vector<Engine::Ref<AssetManagement::BaseAsset>> assets = assetsToLoad;
    for (size_t i = 0; i < assets.size(); ++i) {
        if (AssetManagement::BaseAsset* asset = assets[i].Get()) {
            asset->LoadAsync(stay_.Bind([this] { OnAssetLoaded(); }));
        } else {
            // A missing entry can never complete; it counts as done so playback still starts.
            Engine::Log::Error("FSMInitializer.editorAssetsToLoad[{0}] is missing: it is skipped", i);
            OnAssetLoaded();
        }
    }
}

void EditorInitializeEpisodeState::OnAssetLoaded() {
    if (++loadedAssets == static_cast<int32_t>(assetsToLoad.size())) routines_.Start(Play());
}

Engine::Routine EditorInitializeEpisodeState::Play() {
    if (MasterTimeline* master = MasterTimeline::Instance()) master->JumpToScene(firstSceneName, 0.0);
    co_await Engine::NextFrame();
    if (MasterTimeline* master = MasterTimeline::Instance()) EpisodeFlow::PlayStory(*master);
    co_await Engine::NextFrame();
    InitializeSceneAhead();
    if (CameraController* camera = CameraController::Instance()) {
        camera->CameraRecenter();
        camera->CameraEnable();
    }
}

void EditorInitializeEpisodeState::OnSceneFinish() { InitializeSceneAhead(); }

void EditorInitializeEpisodeState::OnStateExit() {
    stay_.End();
    routines_.StopAll();
    sceneFinish_.Reset();
    if (PauseMenu* menu = PauseMenu::Instance()) menu->Shutdown();
    for (const auto& asset : assetsToLoad)
        if (AssetManagement::BaseAsset* loaded = asset.Get()) loaded->Unload();
}

}  // namespace Velmora
