// EditorInitializeEpisodeState: the episode start of the authoring tool, where the story scenes are
// already open. It sets the pixel density, enables pausing, announces every open scene whose name
// with "Story_" in front names a story scene (the lowest of them is where playback starts) and
// loads assetsToLoad. When the last asset is in, the master timeline jumps to the first open scene,
// plays a frame later, and a frame after that the scene 1 s ahead of the story's clock is
// initialised and the camera recentred and enabled. Every finish signal initialises the scene 1 s
// ahead of it, which is the scene that follows; the last scene's has none to start and looks up
// nothing. The state stays for the rest of the run;
// leaving it gives the assets back. assetsToLoad must name at least one asset: an empty list is
// reported and playback does not start; a missing entry is reported and counts as loaded. Apart
// from these it logs nothing of its own.
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "content/BaseAsset.h"
#include "core/SceneNames.h"
#include "core/flow/EpisodeStates/EpisodeFlow.h"
#include "core/flow/RoutinesStarter.h"
#include "core/flow/State.h"
#include "platform/base/Liveness.h"
#include "platform/base/Subscription.h"
#include "platform/routines/Routine.h"
#include "platform/scene/Ref.h"

namespace Velmora {

class EditorInitializeEpisodeState : public State {
public:
    // How far ahead of the story's clock the scene to initialise is looked up, in seconds.
    static constexpr float SCENE_LOOKAHEAD = 1.0f;

    EditorInitializeEpisodeState(RoutinesStarter* routineHost,
                                 std::vector<Engine::Ref<AssetManagement::BaseAsset>> assets);

    SceneNames firstSceneName = static_cast<SceneNames>(std::numeric_limits<int32_t>::max());
    Engine::Ref<RoutinesStarter> routinesStarter;
    std::vector<Engine::Ref<AssetManagement::BaseAsset>> assetsToLoad;
    int32_t loadedAssets = 0;

    void OnStateEnter() override;
    void OnStateUpdate(float) override {}
    void OnStateExit() override;

    // Handler of ApplicationEvents::OnSceneFinish.
    void OnSceneFinish();

private:
    void OnAssetLoaded();
    Engine::Routine Play();

    Engine::Liveness stay_;
    StateRoutines routines_;
    Engine::Subscription sceneFinish_;
};

}  // namespace Velmora
