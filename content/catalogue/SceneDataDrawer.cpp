/*
 * Keeps two tables keyed by scene: time ranges measured from the master timeline's clips, and
 * records of the scenes now loaded. Load and unload events fill and empty the second table, and
 * each new record copies its range from the first, so the times should be cached before scenes
 * load. Lookups by time go through both: the time selects a scene, and the scene selects its
 * record. Pointers to records point into the table and last only until that scene is unloaded or
 * the table is cleared.
 */
#include "content/catalogue/SceneDataDrawer.h"

#include <cctype>
#include <limits>

#include "content/catalogue/MasterTimelineSource.h"
#include "core/ApplicationEvents.h"
#include "platform/base/Log.h"
#include "platform/base/Strings.h"
#include "platform/reflect/Registry.h"
#include "platform/sequencer/TimelineAsset.h"
#include "platform/sequencer/TimelinePlayer.h"

namespace Velmora {

namespace {

constexpr const char* AUDIO_TRACK_NAME = "Audio_Track";

// A whole number written with digits only (an optional sign), within 32 bits.
std::optional<int32_t> WholeNumber(const std::string& text) {
    size_t i = (!text.empty() && (text[0] == '-' || text[0] == '+')) ? 1 : 0;
    // Covers an empty text as well as a lone sign: neither has a digit to read.
    if (i == text.size()) return std::nullopt;
    int64_t value = 0;
    for (; i < text.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return std::nullopt;
        value = value * 10 + (text[i] - '0');
        // Checked after each digit, so the 64-bit value cannot overflow however long the text is.
        // The sign is not applied yet, so -2147483648 is refused too, its magnitude being one
        // above the limit.
        if (value > std::numeric_limits<int32_t>::max()) return std::nullopt;
    }
    return static_cast<int32_t>(text[0] == '-' ? -value : value);
}

}  // namespace

void SceneDataDrawer::Awake() {
    instance = this;
    // One registry per run: one that is already in place (a test's stand-in) keeps its place.
    if (!ISceneRegistry::Instance()) ISceneRegistry::SetInstance(this);
}

void SceneDataDrawer::Start() {
    // Both handlers are bound to this object, which is why OnDestroy resets the subscriptions
    // before anything else.
    sceneLoaded_ = Engine::Subscription(ApplicationEvents::OnSceneLoaded, this, &SceneDataDrawer::OnSceneLoaded);
    sceneUnloaded_ = Engine::Subscription(ApplicationEvents::onSceneUnloaded, this, &SceneDataDrawer::OnSceneUnloaded);
}

void SceneDataDrawer::OnDestroy() {
    sceneLoaded_.Reset();
    sceneUnloaded_.Reset();
    ISceneRegistry::ClearInstance(this);
    if (instance == this) instance = nullptr;
}

void SceneDataDrawer::CacheScenesTimes() {
    const Engine::TimelineAsset* timeline = MasterTimelineSource::Timeline();
    if (!timeline) {
        Engine::Log::Info("SceneDataDrawer.CacheScenesTimes");
        Engine::Log::Error("SceneDataDrawer.CacheScenesTimes: there is no master timeline to take the times from");
        return;
    }
    CacheScenesTimes(timeline);
}

void SceneDataDrawer::CacheScenesTimes(const Engine::TimelineAsset* masterTimeline) {
    // Null falls back to the installed source, which calls back here only with a real timeline, so
    // the two overloads cannot loop.
    if (!masterTimeline) return CacheScenesTimes();
    Engine::Log::Info("SceneDataDrawer.CacheScenesTimes");
    for (const Engine::TrackAsset* track : masterTimeline->GetOutputTracks()) {
        if (Engine::EqualsIgnoringCase(track->GetName(), AUDIO_TRACK_NAME)) continue;
        const std::optional<SceneNames> scene = ParseSceneName(track->GetName());
        if (!scene) continue;
        SceneTimes times;
        // Starts from an inverted range so that the first clip sets both ends. Clips at 10–14 and
        // 20–25 give 10–25, the gap included. A track without clips keeps the inverted range,
        // which no time can fall into.
        times.startTime = std::numeric_limits<double>::max();
        times.endTime = std::numeric_limits<double>::lowest();
        for (const auto& clip : track->GetClips()) {
            times.startTime = std::min(times.startTime, clip->start);
            times.endTime = std::max(times.endTime, clip->End());
        }
        scenesTimes.Set(*scene, times);
    }
}

std::optional<SceneDataDrawer::SceneTimes> SceneDataDrawer::GetSceneTimes(SceneNames sceneName) {
    if (const SceneTimes* times = scenesTimes.Find(sceneName)) return *times;
    Engine::Log::Error("There are no times registered for scene {0}", ToString(sceneName));
    return std::nullopt;
}

SceneNames SceneDataDrawer::GetSceneName(double time) const {
    // Searched in the order the ranges were cached, so where two ranges overlap the scene cached
    // first is given.
    for (const auto& [scene, times] : scenesTimes)
        if (time >= times.startTime && time < times.endTime) return scene;
    Engine::Log::Error("No scenes saved on time {0}", time);
    return NO_SCENE;
}

const SceneDataDrawer::SceneData* SceneDataDrawer::GetSceneData(SceneNames sceneName) const {
    auto it = scenesData.find(sceneName);
    if (it != scenesData.end()) return &it->second;
    Engine::Log::Error("Trying to get an unloaded scene from the ScenesDataDrawer: {0}", ToString(sceneName));
    return nullptr;
}

const SceneDataDrawer::SceneData* SceneDataDrawer::GetSceneData(double currentTime) const {
    const SceneNames scene = GetSceneName(currentTime);
    // GetSceneName has already logged this miss. The error below is for the other case: the time
    // belongs to a known scene that has no record.
    if (scene == NO_SCENE) return nullptr;
    auto it = scenesData.find(scene);
    if (it == scenesData.end()) {
        Engine::Log::Error("Scene {0} is not loaded. Time {1}", ToString(scene), currentTime);
        return nullptr;
    }
    return &it->second;
}

const SceneDataDrawer::SceneData* SceneDataDrawer::GetCurrentSceneData(float timeOffset) const {
    // A positive offset looks ahead: at 118 s with an offset of 3, the scene covering 121 s is
    // looked up. With no clock installed the time is 0, so the offset alone decides.
    return GetSceneData(MasterTimelineSource::CurrentTime() + static_cast<double>(timeOffset));
}

Engine::TimelinePlayer* SceneDataDrawer::GetSceneDirector(SceneNames sceneName) {
    // Looks the record up without logging, unlike GetSceneData; null means either no record or a
    // record without a player.
    auto it = scenesData.find(sceneName);
    return it == scenesData.end() ? nullptr : it->second.sceneDirector.Get();
}

SceneNames SceneDataDrawer::StringToSceneName(const std::string& name) {
    size_t begin = 0;
    for (;;) {
        const size_t at = name.find('_', begin);
        // The last part has no underscore after it and runs to the end of the name. It is tested
        // before the loop gives up, so a number at the very end is still found.
        const std::string part = name.substr(begin, at == std::string::npos ? std::string::npos : at - begin);
        // The number is cast as it is, without checking that SceneNames lists it.
        if (std::optional<int32_t> number = WholeNumber(part)) return static_cast<SceneNames>(*number);
        if (at == std::string::npos) break;
        begin = at + 1;
    }
    Engine::Log::Write(Engine::LogLevel::Error, "Could not find SceneName for string " + name);
    return NO_SCENE;
}

void SceneDataDrawer::OnSceneLoaded(Engine::Scene* scene) {
    if (!scene) {
        Engine::Log::Error("Trying to add a scene that is not loaded to the ScenesDataDrawer");
        return;
    }
    const std::string& name = scene->GetName();
    SceneData data;
    data.sceneName = StringToSceneName(name);
    const auto& roots = scene->GetRootGameObjects();
    Engine::GameObject* root = roots.empty() ? nullptr : roots.front();
    if (!root) {
        Engine::Log::Write(Engine::LogLevel::Error, "Scene root is null for " + name);
    } else {
        data.sceneRoot = root;
        // This is a copy, so caching the times again later does not change scenes already
        // recorded.
        if (const SceneTimes* times = scenesTimes.Find(data.sceneName)) data.sceneTimes = *times;
        data.sceneDirector = root->GetComponent<Engine::TimelinePlayer>();
        if (!data.sceneDirector) Engine::Log::Write(Engine::LogLevel::Error, "Scene director is null for " + name);
        data.sceneInitializer = root->GetComponentInChildren<SceneInitializer>();
    }
    // A scene without a root object also gets this far and is recorded with empty references, so
    // IsSceneDataLoaded says yes for it and GetSceneDirector gives null.
    if (scenesData.count(data.sceneName)) {
        Engine::Log::Error("Trying to add a scene twice to the ScenesDataDrawer: {0}", ToString(data.sceneName));
        return;
    }
    scenesData.emplace(data.sceneName, std::move(data));
}

void SceneDataDrawer::OnSceneUnloaded(SceneNames sceneName) {
    if (scenesData.erase(sceneName) == 0)
        Engine::Log::Error("Trying to remove an unloaded scene to the ScenesDataDrawer: {0}", ToString(sceneName));
}

}  // namespace Velmora

VELMORA_COMPONENT(Velmora::SceneDataDrawer);
