/*
 * Tears the running episode down in asynchronous steps and then asks for the state that completes
 * the return to the menu. OnStateEnter starts interrupting loads, and the completion callbacks
 * lead on in turn, so the scenes are gone before the packs are unloaded. Those callbacks are bound
 * to stay_, which OnStateExit ends, while the menu subscription belongs to the object and so works
 * while another state is current.
 */
#include "core/flow/EpisodeStates/UnloadEverythingState.h"

#include "content/AssetManager.h"
#include "content/catalogue/EpisodeDataDrawer.h"
#include "content/loading/SceneManager.h"
#include "core/ApplicationEvents.h"
#include "core/flow/ApplicationStates.h"
#include "core/flow/EpisodeStates/EpisodeFlow.h"
#include "platform/base/Log.h"

namespace Velmora {

using AssetManagement::AssetManager;
using SceneManagment::SceneManager;

UnloadEverythingState::UnloadEverythingState()
    : goToMenu_(ApplicationEvents::GoToMenu, this, &UnloadEverythingState::GoToMenu) {}

void UnloadEverythingState::GoToMenu() { proxy.StateChangeRequest(ToString(ApplicationStates::UnloadEverythingState)); }

void UnloadEverythingState::OnStateEnter() {
    Engine::Log::Info("UnloadEverythingState OnStateEnter");
    stay_.Begin();
    EpisodeFlow::ShowLoadingOverlay();
    EpisodeFlow::StopSoundsAtNormalTime();
    Engine::Log::Info("Interrupt loading assets");
    AssetManager::InterruptAllLoadOperations(stay_.Bind([this] { OnLoadsInterrupted(); }));
}

void UnloadEverythingState::OnLoadsInterrupted() {
    Engine::Log::Info("Assets loading interrupted. Unloading all scenes");
    SceneManager::UnloadAllScenes(stay_.Bind([this] { OnScenesUnloaded(); }));
}

void UnloadEverythingState::OnScenesUnloaded() {
    Engine::Log::Info("All scenes unloaded. Unloading all assets");
    AssetManager::UnloadAllAssetPacksExceptGlobal(stay_.Bind([this] { OnAssetsUnloaded(); }));
}

void UnloadEverythingState::OnAssetsUnloaded() {
    if (EpisodeDataDrawer* episode = EpisodeDataDrawer::Instance()) episode->Reset();
    // Cleared along with the episode choice, so that this run's offset does not carry over into
    // the next start.
    EpisodeFlow::Settings().startOffset = 0.0;
    proxy.StateChangeRequest(ToString(ApplicationStates::JumpToMenuState));
}

void UnloadEverythingState::OnStateExit() {
    Engine::Log::Info("UnloadEverythingState OnStateExit");
    stay_.End();
}

}  // namespace Velmora
