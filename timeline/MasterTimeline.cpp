/*
 * Holds the story's one master timeline and drives its clock. Init claims the single instance,
 * publishes track order and time to the scene catalogue and creates the controller that the
 * playback calls are passed to. A new timeline comes in through SetMasterTimeline, while
 * FillTimelineReferences ties the clips of the present one to the open scenes' players; both
 * rebuild the player's graph last, after the bindings have changed. Scene names hold it together:
 * tracks and players are found by comparing their names with the list SceneNames builds.
 */
#include "timeline/MasterTimeline.h"

#include <algorithm>
#include <cfloat>
#include <limits>

#include "content/catalogue/MasterTimelineSource.h"
#include "platform/base/Log.h"
#include "platform/base/Strings.h"
#include "platform/reflect/Registry.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/scene/World.h"
#include "platform/sequencer/NestedPlayerClip.h"

namespace Velmora {

namespace {

// Scene numbers have three digits, so every scene value lies below this.
constexpr int32_t SCENE_VALUE_LIMIT = 1000;

// Runs parallel to sceneNames: the value at an index belongs to the name at the same index. Only
// SceneNames() fills it, so that has to be called before it is read.
std::vector<Velmora::SceneNames>& SceneValues() {
    static std::vector<Velmora::SceneNames> values;
    return values;
}

}  // namespace

// ---------------------------------------------------------------- names

const std::vector<std::string>& MasterTimeline::SceneNames() {
    // Built on the first call and kept; later calls return the same list.
    if (sceneNames.empty()) {
        // ToString spells a scene's name and gives the bare number for any other value, so walking
        // the values in ascending order yields the scenes in story order.
        for (int32_t v = 0; v < SCENE_VALUE_LIMIT; ++v) {
            const auto scene = static_cast<Velmora::SceneNames>(v);
            std::string name = ToString(scene);
            if (name == std::to_string(v)) continue;
            // Both lists grow together, or TryParseSceneName would return the wrong scene for a
            // name.
            sceneNames.push_back(std::move(name));
            SceneValues().push_back(scene);
        }
    }
    return sceneNames;
}

std::optional<Velmora::SceneNames> MasterTimeline::TryParseSceneName(std::string_view name) {
    // This call also fills SceneValues(), which the loop indexes. The comparison is exact, case
    // included, unlike the one for the audio track.
    const std::vector<std::string>& names = SceneNames();
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return SceneValues()[i];
    return std::nullopt;
}

bool MasterTimeline::IsAudioTrackName(std::string_view name) {
    return Engine::EqualsIgnoringCase(name, AUDIO_TRACK_NAME);
}

// ---------------------------------------------------------------- lifecycle

void MasterTimeline::Awake() { Init(); }

void MasterTimeline::Init() {
    Engine::GameObject* go = GetGameObject();
    // Only another object is turned away. A repeated Init on the instance itself passes and sets
    // everything up again with a new controller.
    if (instance && instance != this) {
        // One master timeline per run: a second one (a later scene's copy) takes its scene object
        // with it, so its player and receiver cannot play a second story clock.
        if (Engine::World* world = go ? go->GetWorld() : nullptr) world->Destroy(go);
        return;
    }
    instance = this;
    // The scene catalogue reads the story's track order and clock through this, not through us.
    MasterTimelineSource::Install(
        [] { return instance ? instance->MasterTimelineAsset() : nullptr; },
        [] { return instance && instance->Controller() ? instance->Controller()->CurrentTime() : 0.0; });
    if (Engine::World* world = go ? go->GetWorld() : nullptr) {
        // The root is what is kept across scene loads, so the objects above this one survive with
        // it.
        Engine::Transform* root = go->GetTransform()->Root();
        world->DontDestroyOnLoad(root ? root->GetGameObject() : go);
    }
    _masterDirector = GetComponent<Engine::TimelinePlayer>();
    _signalReceiver = GetComponent<Engine::SignalReceiver>();
    // Takes the player found just above, so the lookup has to come first.
    controller = std::make_shared<TimelineController>(_masterDirector.Get());
    if (Engine::TimelinePlayer* player = _masterDirector.Get()) masterTimeline = player->GetTimeline();
}

void MasterTimeline::OnDestroy() {
    // The installed source looks up instance at each call, so from here on it answers with no
    // timeline and time 0. A rejected duplicate is not the instance and must not clear it.
    if (instance == this) instance = nullptr;
}

// ---------------------------------------------------------------- properties

Engine::TimelinePlayer* MasterTimeline::masterDirector() {
    // Looked up on demand, so the timeline can be installed before Init has run.
    if (!_masterDirector) _masterDirector = GetComponent<Engine::TimelinePlayer>();
    return _masterDirector.Get();
}

Engine::SignalReceiver* MasterTimeline::SignalReceiver() {
    if (!_signalReceiver) _signalReceiver = GetComponent<Engine::SignalReceiver>();
    return _signalReceiver.Get();
}

Engine::TimelineAsset* MasterTimeline::MasterTimelineAsset() {
    // Cached after the first success. Whatever changes the player's timeline must therefore
    // refresh masterTimeline, as the two installing methods do.
    if (!masterTimeline)
        if (Engine::TimelinePlayer* player = masterDirector()) masterTimeline = player->GetTimeline();
    return masterTimeline.Get();
}

// ---------------------------------------------------------------- installing

void MasterTimeline::SetMasterTimeline(std::shared_ptr<Engine::TimelineAsset> timeline,
                                       Engine::SignalTrack* signalTrack) {
    Engine::TimelinePlayer* player = masterDirector();
    if (!player || !timeline) return;
    // Taken before the move, which leaves the shared pointer empty.
    Engine::TimelineAsset* raw = timeline.get();
    player->SetTimeline(std::move(timeline));
    // Bound before the graph is rebuilt, so that the new graph is made with the receiver in place.
    // Without a signal track the timeline is installed with no such binding.
    if (signalTrack) player->SetGenericBinding(signalTrack, SignalReceiver());
    player->RebuildGraph();
    masterTimeline = raw;
}

void MasterTimeline::FillTimelineReferences() {
    Engine::TimelinePlayer* player = masterDirector();
    if (!player) return;
    // Read afresh because GetSceneTrack searches the cached timeline, which could still be an
    // earlier one.
    masterTimeline = player->GetTimeline();
    FillSceneClips();
    player->RebuildGraph();
}

// ---------------------------------------------------------------- playback

void MasterTimeline::JumpToScene(Velmora::SceneNames sceneName, double offset) {
    // Without a registry, or with a scene that has no times, the jump is silently dropped.
    ISceneRegistry* registry = ISceneRegistry::Instance();
    if (!registry) return;
    const std::optional<SceneTimes> times = registry->GetSceneTimes(sceneName);
    if (!times) return;
    // The offset counts from the scene's start: a scene starting at 250 s with an offset of 120
    // leads to 370 s.
    const double target = times->startTime + offset;
    Engine::Log::Info("Time jump to {0}", target);
    if (!controller) return;
    controller->JumpTo(target);
    // Counted only when a controller took the jump. The time is read back from the controller and
    // so is where the clock stands, not the target asked for.
    ++jumps;
    lastJumpTime = controller->CurrentTime();
}

void MasterTimeline::MultiplyTime(float multiplier) {
    // Like the playback calls below, this does nothing until Init has made the controller.
    if (controller) controller->MultiplyTime(multiplier);
}
void MasterTimeline::Play() {
    if (controller) controller->Play();
}
void MasterTimeline::Stop() {
    if (controller) controller->Stop();
}
void MasterTimeline::Pause() {
    if (controller) controller->Pause();
}
void MasterTimeline::Resume() {
    if (controller) controller->Resume();
}
void MasterTimeline::TimelinePause() {
    // A different call on the controller from Pause, so the two pairs of pause and resume are not
    // interchangeable.
    if (controller) controller->PlayablePause();
}
void MasterTimeline::TimelineResume() {
    if (controller) controller->PlayableResume();
}
void MasterTimeline::Evaluate() {
    if (controller) controller->ManualEvaluate();
}

// ---------------------------------------------------------------- scene clips (editor pipeline)

Engine::TrackAsset* MasterTimeline::GetSceneTrack(std::string_view sceneName) {
    // Searches root tracks only and ignores case, while GetSceneTracks walks the output tracks and
    // needs the exact name.
    if (Engine::TimelineAsset* timeline = MasterTimelineAsset())
        for (const auto& track : timeline->GetRootTracks())
            if (Engine::EqualsIgnoringCase(track->GetName(), sceneName)) return track.get();
    const Engine::LogContext context(GetGameObject());
    Engine::Log::Error(context, "No track found for scene {0}.", sceneName);
    return nullptr;
}

void MasterTimeline::FillSceneClips() {
    for (const auto& [name, director] : GetScenesDirectors()) FillSceneTimeline(name, director);
}

void MasterTimeline::FillSceneTimeline(std::string_view sceneName, Engine::TimelinePlayer* sceneDirector) {
    const Engine::LogContext context(GetGameObject());
    // A scene that lacks its player or its track is reported and skipped, and the other scenes are
    // still filled.
    if (!sceneDirector) {
        Engine::Log::Error(context, "Playable director timeline is null for scene {0}.", sceneName);
        return;
    }
    Engine::TrackAsset* track = GetSceneTrack(sceneName);
    if (!track) {
        Engine::Log::Error(context, "No track found for {0}.", sceneName);
        return;
    }
    for (const auto& clip : track->GetClips()) ConfigClip(*clip, sceneDirector->GetGameObject());
}

void MasterTimeline::ConfigClip(const Engine::ClipInfo& clip, Engine::GameObject* sourceObject) {
    // Clips of other kinds have no player to point at and are left alone.
    const auto* nested = clip.GetAsset<Engine::NestedPlayerClip>();
    if (!nested) return;
    // The clip holds just a name; the object is stored under that name in the master player, so
    // the clip itself is not changed.
    if (Engine::TimelinePlayer* player = masterDirector())
        player->SetReferenceValue(nested->sourceGameObject.exposedName, sourceObject);
}

std::vector<std::pair<std::string, Engine::TimelinePlayer*>> MasterTimeline::GetScenesDirectors() {
    std::vector<std::pair<std::string, Engine::TimelinePlayer*>> directors;
    Engine::GameObject* go = GetGameObject();
    Engine::World* world = go ? go->GetWorld() : nullptr;
    if (!world) return directors;
    const std::vector<Engine::TimelinePlayer*> players = world->FindObjectsOfType<Engine::TimelinePlayer>(true);
    for (const std::string& sceneName : SceneNames()) {
        // A timeline matches when its name contains every part, in whatever order and case.
        // "Story_020_Lake" gives "story", "020" and "lake", so a timeline called "Lake_Story_020"
        // would match.
        const std::vector<std::string> parts = Engine::Split(Engine::ToLower(sceneName), '_');
        for (Engine::TimelinePlayer* player : players) {
            const Engine::Scene* scene = player->GetGameObject()->GetScene();
            const Engine::TimelineAsset* timeline = player->GetTimeline();
            // Players in scenes that are not loaded, or without a timeline, cannot be matched by
            // name.
            if (!scene || !scene->IsLoaded() || !timeline) continue;
            const std::string timelineName = Engine::ToLower(timeline->GetName());
            const bool matches = std::all_of(parts.begin(), parts.end(), [&](const std::string& part) {
                return timelineName.find(part) != std::string::npos;
            });
            if (!matches) continue;
            // At most one player per scene, in the order of SceneNames(). A scene without a match
            // is missing from the result, with no error.
            directors.emplace_back(sceneName, player);
            break;  // the first match is kept
        }
    }
    return directors;
}

// ---------------------------------------------------------------- scene catalogue

std::vector<MasterTimeline::SceneTrack> MasterTimeline::GetSceneTracks(const Engine::TimelineAsset& timeline) {
    std::vector<SceneTrack> tracks;
    for (const Engine::TrackAsset* track : timeline.GetOutputTracks()) {
        if (IsAudioTrackName(track->GetName())) continue;
        const std::optional<Velmora::SceneNames> scene = TryParseSceneName(track->GetName());
        if (!scene) continue;
        // Starts with the range reversed so that the first clip sets both ends. Clips at 10 to 20
        // and 15 to 40 give 10 to 40. A track without clips keeps the reversed range, its start
        // above its end.
        SceneTrack entry{*scene, track, {std::numeric_limits<double>::max(), std::numeric_limits<double>::lowest()}};
        for (const auto& clip : track->GetClips()) {
            entry.times.startTime = std::min(entry.times.startTime, clip->start);
            entry.times.endTime = std::max(entry.times.endTime, clip->End());
        }
        tracks.push_back(entry);
    }
    return tracks;
}

std::vector<MasterTimeline::SceneTrack> MasterTimeline::GetSceneTracks() {
    const Engine::TimelineAsset* timeline = MasterTimelineAsset();
    // Without a timeline the list is empty, the same as for a timeline with no scene tracks.
    return timeline ? GetSceneTracks(*timeline) : std::vector<SceneTrack>{};
}

}  // namespace Velmora

VELMORA_COMPONENT(Velmora::MasterTimeline);
// The playback methods are registered one by one; JumpToScene is not among them.
VELMORA_METHOD(Velmora::MasterTimeline, Play);
VELMORA_METHOD(Velmora::MasterTimeline, Stop);
VELMORA_METHOD(Velmora::MasterTimeline, Pause);
VELMORA_METHOD(Velmora::MasterTimeline, Resume);
VELMORA_METHOD(Velmora::MasterTimeline, TimelinePause);
VELMORA_METHOD(Velmora::MasterTimeline, TimelineResume);
VELMORA_METHOD(Velmora::MasterTimeline, Evaluate);
VELMORA_METHOD(Velmora::MasterTimeline, MultiplyTime);
