#include "core/flow/EpisodeStates/JumpToMenuState.h"

#include "content/catalogue/SceneDataDrawer.h"
#include "core/flow/ApplicationStates.h"
#include "core/flow/EpisodeStates/EpisodeFlow.h"
#include "core/pause/PauseManager.h"
#include "platform/base/Log.h"
#include "platform/scene/Journal.h"
#include "platform/sound/SoundEngine.h"
#include "timeline/MasterTimeline.h"

namespace Velmora {

JumpToMenuState::JumpToMenuState(std::shared_ptr<SceneTracker> tracker) : sceneTracker(std::move(tracker)) {}

void JumpToMenuState::OnStateEnter() {
    Engine::Log::Info("JumpToMenuState OnStateEnter");
    // The pause that opened the pause menu ends here: left standing, it would freeze the next
    // episode from its first frame and make the viewer's next pause press a resume.
    if (PauseManager* pause = PauseManager::Instance(); pause && pause->isPaused)
        pause->ApplicationResume(pause->lastPauseReason);
    if (Engine::Sound::SoundEngine* sound = Engine::Sound::SoundEngine::Current()) sound->WakeupFromSuspend();
    if (MasterTimeline* master = MasterTimeline::Instance()) {
        master->Resume();
        master->Stop();
    }
    if (SceneDataDrawer* scenes = SceneDataDrawer::Instance()) {
        scenes->ClearSceneData();
        scenes->ClearSceneTimes();
    }
    sceneTracker->Reset();
    EpisodeFlow::ShutdownPauseMenu();
    Engine::Journal::Note("", "Jumps", "ReturnedToMenu");
    proxy.StateChangeRequest(ToString(ApplicationStates::MenuState));
}

void JumpToMenuState::OnStateExit() { Engine::Log::Info("JumpToMenuState OnStateExit"); }

}  // namespace Velmora
