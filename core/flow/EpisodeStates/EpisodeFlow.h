// EpisodeFlow: what the episode states share — the settings they read, the steps that both
// pipelines take when an episode starts, making a loaded scene current, and the story-clock
// questions of the scene cycle. Each state keeps its callbacks from acting once its stay is over (a
// jump or a return to the menu can end it at any time) by binding them to an Engine::Liveness it
// begins when entered and ends when left.
#pragma once

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "content/catalogue/SceneDataDrawer.h"
#include "content/catalogue/SceneTracker.h"
#include "core/GameSettings.h"
#include "core/flow/RoutinesStarter.h"
#include "platform/routines/Routine.h"
#include "platform/scene/Ref.h"

namespace Velmora {

class MasterTimeline;

namespace EpisodeFlow {

// The application's settings; defaults (with an error logged) when there is no ApplicationManager.
GameSettings& Settings();
// Those defaults back as GameSettings has them (what a run wrote into them goes).
void ResetDefaultSettings();

// The eye-texture resolution scale for the episode: pixelDensityLow on the first-generation Quest,
// pixelDensity on any other model; logs "Pixel Density set to {0} in {1}.".
void ApplyPixelDensity();

// Pausing becomes possible for the episode, and the pause menu (when there is one) is set up.
void EnablePauseSystem();

// Runs the scene's initialisation modules when the scene has an initialiser; nothing waits for them.
void InitializeScene(const SceneDataDrawer::SceneData* sceneData);

// Starts the story on the master timeline. A pause asked for before it played could not freeze it
// (a stopped timeline ignores the freeze), so one still in force freezes it now.
void PlayStory(MasterTimeline& master);

// Shows the loading overlay with its logo / hides it, when there is one.
void ShowLoadingOverlay();
void HideLoadingOverlay();

// What a jump or a return to the menu does before it unloads: game time runs at its normal speed
// again (a viewer pause had stopped it) and every sound stops.
void StopSoundsAtNormalTime();

// The pause menu's buttons and subscriptions go on the return to the menu (when there is one).
void ShutdownPauseMenu();

// The story's clock (0 without a master timeline).
double StoryTime();

// When the master timeline's load-next-scene signal for the tracker's current scene lies: the
// latest such signal inside the current scene's range; nothing when none is placed there.
std::optional<double> NextSceneLoadTime(SceneTracker& tracker);
// The current scene's load-next-scene signal lies at or before the story's clock, so it will not
// be passed again (a marker at the playhead's own time does not fire either).
bool NextSceneLoadSignalPassed(SceneTracker& tracker);

}  // namespace EpisodeFlow

// The routines a plain state has started on its routine host, stopped together when it is left.
class StateRoutines {
public:
    explicit StateRoutines(RoutinesStarter* host);
    void Start(Engine::Routine routine);
    void StopAll();

private:
    Engine::Ref<RoutinesStarter> host_;
    std::vector<Engine::RoutineHandle> handles_;
};

}  // namespace Velmora
