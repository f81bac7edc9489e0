// SceneDataDrawer: the loaded-scene registry (one per run; Instance() is set at creation). It keeps
// the time range of every scene on the master timeline (CacheScenesTimes, in track order) and the
// data of every loaded story scene (its first root object, the timeline player there, its
// initialiser), recorded and forgotten as ApplicationEvents report scenes loaded and unloaded from
// its first frame until it is destroyed. It is also the scene registry the master timeline asks
// (ISceneRegistry), unless another registry is already in place when it is created. Lookups that miss log an error and
// give none or -1:
//   "There are no times registered for scene <scene>"
//   "No scenes saved on time <seconds>"
//   "Trying to get an unloaded scene from the ScenesDataDrawer: <scene>"
//   "Scene <scene> is not loaded. Time <seconds>"
//   "Could not find SceneName for string <name>"
// and recording reports "Scene root is null for <name>", "Scene director is null for <name>",
// "Trying to add a scene twice to the ScenesDataDrawer: <scene>" (the first record is kept) and
// "Trying to remove an unloaded scene to the ScenesDataDrawer: <scene>".
// A scene's range includes its start and excludes its end, so at the instant one scene ends and the
// next begins, the time belongs to the next. A scene whose range was not cached is recorded with an
// empty range (0, 0).
#pragma once

#include <map>
#include <optional>
#include <string>

#include "content/InsertionOrderedMap.h"
#include "content/catalogue/ISceneRegistry.h"
#include "content/modules/SceneInitializer.h"
#include "core/SceneNames.h"
#include "platform/base/Subscription.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Scene.h"

namespace Engine {
class TimelineAsset;
class TimelinePlayer;
}  // namespace Engine

namespace Velmora {

class SceneDataDrawer : public Engine::Component, public ISceneRegistry {
public:
    // The value GetSceneName and StringToSceneName give when there is no scene.
    static constexpr SceneNames NO_SCENE = static_cast<SceneNames>(-1);

    using SceneTimes = Velmora::SceneTimes;

    struct SceneData {
        SceneNames sceneName = NO_SCENE;
        Engine::Ref<Engine::GameObject> sceneRoot;
        Engine::Ref<Engine::TimelinePlayer> sceneDirector;
        Engine::Ref<SceneInitializer> sceneInitializer;  // none when the scene has none
        SceneTimes sceneTimes;
    };

    static SceneDataDrawer* Instance() { return instance; }

    InsertionOrderedMap<SceneNames, SceneTimes> scenesTimes;
    std::map<SceneNames, SceneData> scenesData;

    // Fills scenesTimes from the master timeline (MasterTimelineSource), or from the timeline given.
    void CacheScenesTimes();
    void CacheScenesTimes(const Engine::TimelineAsset* masterTimeline);

    std::optional<SceneTimes> GetSceneTimes(SceneNames sceneName) override;
    SceneNames GetSceneName(double time) const;
    const SceneData* GetSceneData(SceneNames sceneName) const;
    const SceneData* GetSceneData(double currentTime) const;
    // The data of the scene at the master timeline's current time plus timeOffset.
    const SceneData* GetCurrentSceneData(float timeOffset) const;
    bool IsSceneDataLoaded(SceneNames sceneName) const override { return scenesData.count(sceneName) > 0; }
    Engine::TimelinePlayer* GetSceneDirector(SceneNames sceneName) override;
    void ClearSceneData() { scenesData.clear(); }
    void ClearSceneTimes() { scenesTimes.Clear(); }

    // The first "_"-part of the name that is a whole number ("Story_052_GrandfatherBasement" → 52).
    static SceneNames StringToSceneName(const std::string& name);

    void OnSceneLoaded(Engine::Scene* scene);
    void OnSceneUnloaded(SceneNames sceneName);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    template <class V>
    void Visit(V&) {}

private:
    static inline SceneDataDrawer* instance = nullptr;
    Engine::Subscription sceneLoaded_;
    Engine::Subscription sceneUnloaded_;
};

}  // namespace Velmora
