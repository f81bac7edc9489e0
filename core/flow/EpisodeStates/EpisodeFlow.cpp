/*
 * Implements the helpers the episode states call on entering, playing and leaving. They hold
 * almost no state of their own: each call looks up the managers it needs again and does without
 * one that is absent, so a state can run in a setup that has only some of them. The fallback
 * settings are the one thing kept between calls. StateRoutines, at the end, gathers the handles of
 * started routines so that a state can stop them together.
 */
#include "core/flow/EpisodeStates/EpisodeFlow.h"

#include "content/modules/SceneInitializer.h"
#include "core/ApplicationManager.h"
#include "core/pause/PauseManager.h"
#include "platform/base/Log.h"
#include "platform/headset/HeadsetRuntime.h"
#include "platform/scene/World.h"
#include "platform/sequencer/SignalEmitter.h"
#include "platform/sound/SoundEngine.h"
#include "timeline/MasterTimeline.h"
#include "ui/PauseMenu.h"
#include "ui/VROverlay.h"

namespace Velmora {

namespace EpisodeFlow {

namespace {
// Built on first use and kept for the rest of the run, so a value written through Settings()
// without a manager is still there at the next call.
GameSettings& Defaults() {
    static GameSettings defaults;
    return defaults;
}
}  // namespace

GameSettings& Settings() {
    if (ApplicationManager* manager = ApplicationManager::Instance()) return manager->Settings();
    Engine::Log::Error("ApplicationManager Instance is null: the episode uses the default settings");
    return Defaults();
}

// Assigns into the same object, so references handed out earlier stay valid and see the fresh
// values.
void ResetDefaultSettings() { Defaults() = GameSettings{}; }

void ApplyPixelDensity() {
    const ApplicationManager* manager = ApplicationManager::Instance();
    // Without a manager the model is asked from the headset runtime directly, so the density is
    // still chosen by device.
    const Engine::HeadsetModel model = manager ? manager->Headset() : Engine::HeadsetRuntime::GetModel();
    const GameSettings& settings = Settings();
    const float density = model == Engine::HeadsetModel::Quest ? settings.pixelDensityLow : settings.pixelDensity;
    Engine::HeadsetRuntime::Current().SetEyeTextureResolutionScale(density);
    Engine::Log::Info("Pixel Density set to {0} in {1}.", density, Engine::ToString(model));
}

void EnablePauseSystem() {
    if (PauseManager* pause = PauseManager::Instance()) pause->IsEnabled = true;
    if (PauseMenu* menu = PauseMenu::Instance()) menu->Init();
}

void InitializeScene(const SceneDataDrawer::SceneData* sceneData) {
    // A scene without data, or whose initialiser is missing or of another type, is passed over
    // silently.
    if (!sceneData) return;
    if (auto* initializer = dynamic_cast<SceneInitializer*>(sceneData->sceneInitializer.Get()))
        initializer->InitializeScene();
}

void PlayStory(MasterTimeline& master) {
    master.Play();
    if (const PauseManager* pause = PauseManager::Instance(); pause && pause->isPaused) master.Pause();
}

void ShowLoadingOverlay() {
    if (VROverlay* overlay = VROverlay::Instance()) overlay->Show(true);
}

void StopSoundsAtNormalTime() {
    if (Engine::World* world = Engine::World::CurrentOrNull()) world->GetClock().SetTimeScale(1.0f);
    if (Engine::Sound::SoundEngine* sound = Engine::Sound::SoundEngine::Current()) sound->StopAll();
}

void ShutdownPauseMenu() {
    if (PauseMenu* menu = PauseMenu::Instance()) menu->Shutdown();
}

void HideLoadingOverlay() {
    if (VROverlay* overlay = VROverlay::Instance()) overlay->Hide();
}

double StoryTime() {
    const MasterTimeline* master = MasterTimeline::Instance();
    const TimelineController* controller = master ? master->Controller() : nullptr;
    return controller ? controller->CurrentTime() : 0.0;
}

// Collects markers from the timeline itself and from its unmuted output tracks, then keeps the
// latest match. For a scene from 100 to 160 with signals at 120, 150 and 170, the result is 150:
// 170 is out of range and 150 beats 120.
std::optional<double> NextSceneLoadTime(SceneTracker& tracker) {
    const SceneManagment::SceneRepresentation* current = tracker.CurrentScene();
    MasterTimeline* master = MasterTimeline::Instance();
    const SceneDataDrawer* drawer = SceneDataDrawer::Instance();
    if (!current || !master || !drawer) return std::nullopt;
    const SceneTimes* times = drawer->scenesTimes.Find(current->SceneName());
    const Engine::TimelineAsset* timeline = master->MasterTimelineAsset();
    if (!times || !timeline) return std::nullopt;

    std::optional<double> loadTime;
    auto consider = [&](const Engine::Marker& marker) {
        const auto* emitter = dynamic_cast<const Engine::SignalEmitter*>(&marker);
        if (!emitter || !emitter->signal || emitter->signal->GetName() != MasterTimeline::LOAD_NEXT_SCENE_SIGNAL_NAME)
            return;
        // Both ends count as inside, so a signal exactly on a border shared by two scenes is found
        // for either one.
        if (marker.time < times->startTime || marker.time > times->endTime) return;
        // Comparing times makes the result independent of the order in which tracks and markers
        // are visited.
        if (!loadTime || marker.time > *loadTime) loadTime = marker.time;
    };
    for (const auto& marker : timeline->GetMarkers()) consider(*marker);
    for (const Engine::TrackAsset* track : timeline->GetOutputTracks()) {
        if (track->IsEffectivelyMuted()) continue;  // never passed, so never a load point
        for (const auto& marker : track->GetMarkers()) consider(*marker);
    }
    return loadTime;
}

bool NextSceneLoadSignalPassed(SceneTracker& tracker) {
    const std::optional<double> loadTime = NextSceneLoadTime(tracker);
    // No signal gives false, the same answer as a signal still to come. With a load time of 150,
    // the result is false at 149.9 and true from 150 on.
    return loadTime && StoryTime() >= *loadTime;
}

}  // namespace EpisodeFlow

StateRoutines::StateRoutines(RoutinesStarter* host) : host_(host) {}

void StateRoutines::Start(Engine::Routine routine) {
    RoutinesStarter* host = host_.Get();
    if (!host) {
        Engine::Log::Error("The routine host of the episode states is gone: a routine was not started");
        return;
    }
    // Handles are not removed when a routine ends by itself; they gather here until StopAll.
    handles_.push_back(host->StartRoutine(std::move(routine)));
}

void StateRoutines::StopAll() {
    if (RoutinesStarter* host = host_.Get())
        for (const Engine::RoutineHandle& handle : handles_) host->StopRoutine(handle);
    // Cleared even when the host is gone, so the next stay starts with an empty list.
    handles_.clear();
}

}  // namespace Velmora
