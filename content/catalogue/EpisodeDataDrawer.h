// EpisodeDataDrawer: the episode registry (one per run; Instance() is set at creation). It orders
// the episode's scene descriptions as the master timeline orders its scene tracks (CacheScenes),
// finds descriptions by scene or by number prefix, and holds the starting-scene override the main
// menu sets. Lookups that miss log an error (or a warning, by prefix) and give none or -1:
//   "Episode data is null when trying to get the scene representation of <prefix>"
//   "Scene in episode data <episode data>"                       (an empty entry, skipped)
//   "No SceneRepresentation found on EpisodeData <episode data> for ScenePrefix <prefix>"  (warning)
//   "There is no SceneRepresentation for the name '<scene>'"
//   "No scene data found for scene: <scene>. Please add its representation to the ChapterDataDrawer"
#pragma once

#include <string>
#include <vector>

#include "content/catalogue/EpisodeData.h"
#include "content/catalogue/SceneRepresentation.h"
#include "core/SceneNames.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace Engine {
class TimelineAsset;
}

namespace Velmora {

class EpisodeDataDrawer : public Engine::Component {
public:
    static EpisodeDataDrawer* Instance() { return instance; }

    Engine::Ref<EpisodeData> episodeData;
    bool startingSceneOverride = false;
    SceneNames startingScene = SceneNames::Story_010_TownSchool;

    // The episode's scenes in master-timeline order, as CacheScenes built them.
    const std::vector<Engine::Ref<SceneManagment::SceneRepresentation>>& Scenes() const { return scenes; }

    // Builds Scenes from the master timeline (MasterTimelineSource), or from the timeline given.
    void CacheScenes();
    void CacheScenes(const Engine::TimelineAsset* masterTimeline);

    SceneManagment::SceneRepresentation* GetSceneRepresentation(const std::string& scenePrefix) const;
    SceneManagment::SceneRepresentation* GetSceneData(SceneNames sceneName) const;
    // With the override set, the description of startingScene; otherwise the first authored one.
    SceneManagment::SceneRepresentation* GetFirstSceneData() const;
    void OverrideStartingScene(SceneNames sceneName);
    void Reset() { startingSceneOverride = false; }
    bool ContainsScene(SceneNames sceneName) const;
    int32_t GetSceneIndex(SceneNames sceneName) const;

    void Awake() override;
    void OnDestroy() override;

    template <class V>
    void Visit(V& v) {
        v("episodeData", episodeData);
        v("startingSceneOverride", startingSceneOverride);
        v("startingScene", startingScene);
    }

private:
    static inline EpisodeDataDrawer* instance = nullptr;
    std::vector<Engine::Ref<SceneManagment::SceneRepresentation>> scenes;
};

}  // namespace Velmora
