// MasterTimeline: the component that owns the player on which the whole episode plays, one per
// application and kept alive across scene loads. Every other part plays, pauses, resumes, stops and
// jumps the story through it and reads the story's clock from Controller()->CurrentTime().
//
// Its scene object also carries the timeline player and the signal receiver whose authored
// reactions call MasterTimelineEvents ("SceneFinish" → OnSceneFinish, "ChapterFinish" →
// OnChapterFinish, "LoadNextScene" → LoadNextScene). The player first holds the authored source
// timeline; at start-up a generator builds the played timeline from it and SetMasterTimeline
// installs it (the signal track bound to the receiver).
//
// Creation: the first instance becomes Instance(), moves its scene object to the keep-alive scene
// and installs itself as the scene catalogue's MasterTimelineSource (its timeline and clock); a
// later one removes its scene object at once and does nothing else. Without a player (or a
// controller) every playback operation is a silent no-op.
//
// Scene catalogue: GetSceneTracks() lists the scene tracks of the installed timeline in track order
// (the audio track and tracks that name no scene left out) with each scene's range, which is what
// the catalogue caches; scene time ranges come back through ISceneRegistry for JumpToScene.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "content/catalogue/ISceneRegistry.h"
#include "core/SceneNames.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/sequencer/SignalReceiver.h"
#include "platform/sequencer/SignalTrack.h"
#include "platform/sequencer/TimelineAsset.h"
#include "platform/sequencer/TimelinePlayer.h"
#include "timeline/TimelineController.h"

namespace Velmora {

class MasterTimeline : public Engine::Component {
public:
    static constexpr const char* SCENE_FINISH_SIGNAL_NAME = "SceneFinish";
    static constexpr const char* CHAPTER_FINISH_SIGNAL_NAME = "ChapterFinish";
    static constexpr const char* LOAD_NEXT_SCENE_SIGNAL_NAME = "LoadNextScene";
    // Never a scene track; compared ignoring letter case.
    static constexpr const char* AUDIO_TRACK_NAME = "Audio_Track";

    // The one live instance, or null.
    static MasterTimeline* Instance() { return instance; }

    // The names of all scenes in ascending order of value (story order); computed once.
    static const std::vector<std::string>& SceneNames();
    // The scene whose name is exactly this text (letter case counts), or nothing.
    static std::optional<Velmora::SceneNames> TryParseSceneName(std::string_view name);
    static bool IsAudioTrackName(std::string_view name);

    // The cached player / receiver of this scene object, fetched again when missing.
    Engine::TimelinePlayer* masterDirector();
    Engine::SignalReceiver* SignalReceiver();
    // The installed timeline; before the first install, the player's (source) timeline. Cached.
    Engine::TimelineAsset* MasterTimelineAsset();
    TimelineController* Controller() const { return controller.get(); }
    void SetController(std::shared_ptr<TimelineController> value) { controller = std::move(value); }

    void Init();
    // Gives the player the timeline, binds its signal track to the receiver, rebuilds the graph and
    // caches the timeline.
    void SetMasterTimeline(std::shared_ptr<Engine::TimelineAsset> timeline, Engine::SignalTrack* signalTrack);
    // Editor pipeline: re-reads the player's timeline, points every scene clip at its open scene's
    // player (FillSceneClips) and rebuilds the graph.
    void FillTimelineReferences();

    // Jumps to the scene's start + offset (clamped to the timeline); logs "Time jump to {0}" with
    // the unclamped target. Nothing when the registry has no times for the scene.
    void JumpToScene(Velmora::SceneNames sceneName, double offset);
    // The jumps made so far: the story set to a time (a start, a jump) rather than played there;
    // and the time the last one set (clamped to the timeline).
    uint64_t JumpCount() const { return jumps; }
    double LastJumpTime() const { return lastJumpTime; }
    void MultiplyTime(float multiplier);
    void Play();
    void Stop();
    // Freeze / unfreeze the running graph (speed 0 / 1): the application pause.
    void Pause();
    void Resume();
    // The player's own pause and resume.
    void TimelinePause();
    void TimelineResume();
    void Evaluate();

    // The first root track named after the scene, letter case ignored; null with an error logged.
    Engine::TrackAsset* GetSceneTrack(std::string_view sceneName);
    void FillSceneClips();
    void FillSceneTimeline(std::string_view sceneName, Engine::TimelinePlayer* sceneDirector);
    // A nested-player clip's source key is pointed at the object in the player's reference table.
    void ConfigClip(const Engine::ClipInfo& clip, Engine::GameObject* sourceObject);
    // Every open scene's player by scene name, in story order: a player counts for a scene when it
    // is in a loaded scene, holds a timeline, and that timeline's lower-cased name contains every
    // "_"-part of the lower-cased scene name. When two match, the first found (scene load order,
    // then hierarchy order) is kept.
    std::vector<std::pair<std::string, Engine::TimelinePlayer*>> GetScenesDirectors();

    // One scene track of a master timeline and the scene's range on it: the earliest clip start and
    // the latest clip end (a track without clips gives an empty, inverted range).
    struct SceneTrack {
        Velmora::SceneNames sceneName;
        const Engine::TrackAsset* track = nullptr;
        SceneTimes times;
    };
    // The output tracks in order that name a scene exactly, the audio track left out.
    static std::vector<SceneTrack> GetSceneTracks(const Engine::TimelineAsset& timeline);
    // The same for MasterTimelineAsset(); empty without a timeline.
    std::vector<SceneTrack> GetSceneTracks();

    void Awake() override;
    void OnDestroy() override;

private:
    static inline MasterTimeline* instance = nullptr;
    static inline std::vector<std::string> sceneNames;

    Engine::Ref<Engine::TimelineAsset> masterTimeline;
    Engine::Ref<Engine::TimelinePlayer> _masterDirector;
    Engine::Ref<Engine::SignalReceiver> _signalReceiver;
    std::shared_ptr<TimelineController> controller;
    uint64_t jumps = 0;
    double lastJumpTime = 0.0;
};

}  // namespace Velmora
