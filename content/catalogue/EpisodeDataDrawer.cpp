/*
 * Puts the episode's scene descriptions in the order of the master timeline's tracks and answers
 * lookups over them. CacheScenes turns each track name into a scene, takes the number part of that
 * scene's name and matches it against the first part of the descriptions' asset names. The
 * resulting list is what GetSceneIndex searches, so caching has to come before it. The other
 * lookups read the authored episode data directly and work without the cache.
 */
#include "content/catalogue/EpisodeDataDrawer.h"

#include <algorithm>

#include "content/catalogue/MasterTimelineSource.h"
#include "platform/base/Log.h"
#include "platform/base/Strings.h"
#include "platform/reflect/Registry.h"
#include "platform/sequencer/TimelineAsset.h"

namespace Velmora {

using SceneManagment::SceneRepresentation;

namespace {

// The text before the first "_" (the whole text when there is none).
std::string FirstPart(const std::string& text) { return text.substr(0, text.find('_')); }

// The text between the first and the second "_"; empty when there is no first "_".
std::string SecondPart(const std::string& text) {
    // In "Story_010_TownSchool" the underscores are at 5 and 9, so the 3 characters from position
    // 6 give "010". Without a second underscore, the rest of the text is taken.
    const size_t first = text.find('_');
    if (first == std::string::npos) return {};
    const size_t second = text.find('_', first + 1);
    return text.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
}

constexpr const char* AUDIO_TRACK_NAME = "Audio_Track";

}  // namespace

void EpisodeDataDrawer::Awake() { instance = this; }

void EpisodeDataDrawer::OnDestroy() {
    // Another drawer may have taken the place since Awake; only our own pointer is cleared, so
    // that one stays reachable.
    if (instance == this) instance = nullptr;
}

void EpisodeDataDrawer::CacheScenes() {
    const Engine::TimelineAsset* timeline = MasterTimelineSource::Timeline();
    if (!timeline) {
        Engine::Log::Info("EpisodeDataDrawer.CacheScenes");
        Engine::Log::Error("EpisodeDataDrawer.CacheScenes: there is no master timeline to order the scenes by");
        // Drops the former list, so a failed call does not leave the order of an earlier timeline
        // behind.
        scenes.clear();
        return;
    }
    CacheScenes(timeline);
}

void EpisodeDataDrawer::CacheScenes(const Engine::TimelineAsset* masterTimeline) {
    // Null means the installed source. The two overloads cannot call each other endlessly: the
    // other one comes back here only with a timeline that is not null.
    if (!masterTimeline) return CacheScenes();
    Engine::Log::Info("EpisodeDataDrawer.CacheScenes");
    // Built aside and moved in whole, so caching again replaces the list instead of adding to it.
    // Tracks that name no scene, or one without a description, leave no gap: indices count only
    // the scenes found.
    std::vector<Engine::Ref<SceneRepresentation>> ordered;
    for (const Engine::TrackAsset* track : masterTimeline->GetOutputTracks()) {
        if (Engine::EqualsIgnoringCase(track->GetName(), AUDIO_TRACK_NAME)) continue;
        const std::optional<SceneNames> scene = ParseSceneName(track->GetName());
        if (!scene) continue;
        if (SceneRepresentation* found = GetSceneRepresentation(SecondPart(ToString(*scene))))
            ordered.emplace_back(found);
    }
    scenes = std::move(ordered);
}

SceneRepresentation* EpisodeDataDrawer::GetSceneRepresentation(const std::string& scenePrefix) const {
    const EpisodeData* data = episodeData.Get();
    if (!data) {
        Engine::Log::Write(Engine::LogLevel::Error,
                           "Episode data is null when trying to get the scene representation of " + scenePrefix);
        return nullptr;
    }
    for (const auto& entry : data->sceneRepresentations) {
        SceneRepresentation* representation = entry.Get();
        if (!representation) {
            Engine::Log::Error("Scene in episode data {0}", data->GetName());
            continue;
        }
        // The whole first part must be equal: "010" finds "010_TownSchool", while "01" does not.
        // The first match in authored order wins.
        if (FirstPart(representation->GetName()) == scenePrefix) return representation;
    }
    Engine::Log::Write(Engine::LogLevel::Warning, "No SceneRepresentation found on EpisodeData " + data->GetName() +
                                                      " for ScenePrefix " + scenePrefix);
    return nullptr;
}

SceneRepresentation* EpisodeDataDrawer::GetSceneData(SceneNames sceneName) const {
    if (const EpisodeData* data = episodeData.Get())
        for (const auto& entry : data->sceneRepresentations)
            if (entry && entry->SceneName() == sceneName) return entry.Get();
    Engine::Log::Error("There is no SceneRepresentation for the name '{0}'", ToString(sceneName));
    return nullptr;
}

SceneRepresentation* EpisodeDataDrawer::GetFirstSceneData() const {
    // The override is final: when its scene has no description the result is null, with no
    // fallback to the first authored one.
    if (startingSceneOverride) return GetSceneData(startingScene);
    const EpisodeData* data = episodeData.Get();
    if (!data || data->sceneRepresentations.empty()) {
        Engine::Log::Error("The episode data has no scene representations: there is no first scene");
        return nullptr;
    }
    return data->sceneRepresentations.front().Get();
}

void EpisodeDataDrawer::OverrideStartingScene(SceneNames sceneName) {
    startingSceneOverride = true;
    startingScene = sceneName;
}

// Looks in the list of scenes the menus offer, not in the descriptions, so true does not promise
// that GetSceneData finds one.
bool EpisodeDataDrawer::ContainsScene(SceneNames sceneName) const {
    const EpisodeData* data = episodeData.Get();
    return data && std::find(data->scenes.begin(), data->scenes.end(), sceneName) != data->scenes.end();
}

// The position is in the cached timeline order, not the authored one. If two tracks gave the same
// scene, the first position is returned.
int32_t EpisodeDataDrawer::GetSceneIndex(SceneNames sceneName) const {
    for (size_t i = 0; i < scenes.size(); ++i)
        if (scenes[i] && scenes[i]->SceneName() == sceneName) return static_cast<int32_t>(i);
    Engine::Log::Error("No scene data found for scene: {0}. Please add its representation to the ChapterDataDrawer",
                       ToString(sceneName));
    return -1;
}

}  // namespace Velmora

VELMORA_COMPONENT(Velmora::EpisodeDataDrawer);
