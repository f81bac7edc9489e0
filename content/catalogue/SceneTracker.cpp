/*
 * Walks the episode's scenes with an index into a private copy of the drawer's ordered list. Every
 * access goes through Scenes(), which takes the copy on first use, so the drawer must have cached
 * its scenes by then.
 */
#include "content/catalogue/SceneTracker.h"

#include "content/catalogue/EpisodeDataDrawer.h"
#include "platform/base/Log.h"

namespace Velmora {

const std::vector<Engine::Ref<SceneManagment::SceneRepresentation>>& SceneTracker::Scenes() {
    if (!cached) {
        if (const EpisodeDataDrawer* drawer = EpisodeDataDrawer::Instance()) {
            // Copies the list, so a later CacheScenes on the drawer shows here only after Reset.
            // An empty list counts as cached too.
            scenes = drawer->Scenes();
            cached = true;
        } else {
            // Nothing to take yet; asked again on the next use.
            Engine::Log::Error("SceneTracker: there is no EpisodeDataDrawer to take the scenes from");
            scenes.clear();
        }
    }
    return scenes;
}

SceneManagment::SceneRepresentation* SceneTracker::At(int64_t index) {
    const auto& list = Scenes();
    if (index < 0 || index >= static_cast<int64_t>(list.size())) return nullptr;
    return list[static_cast<size_t>(index)].Get();
}

SceneManagment::SceneRepresentation* SceneTracker::CurrentScene() { return At(currentSceneIndex); }

SceneManagment::SceneRepresentation* SceneTracker::PreviousScene() {
    if (currentSceneIndex <= 0) return nullptr;
    return At(static_cast<int64_t>(currentSceneIndex) - 1);
}

SceneManagment::SceneRepresentation* SceneTracker::NextScene() {
    // The size is made signed before subtracting: for an empty list the limit is -1 rather than a
    // huge unsigned number, and index 0 gives null.
    if (currentSceneIndex >= static_cast<int64_t>(Scenes().size()) - 1) return nullptr;
    return At(static_cast<int64_t>(currentSceneIndex) + 1);
}

void SceneTracker::SetCurrentScene(SceneNames sceneName) {
    const auto& list = Scenes();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] && list[i]->SceneName() == sceneName) {
            currentSceneIndex = static_cast<int32_t>(i);
            return;
        }
    Engine::Log::Error("Couldnt set scene index for scene name {0}", ToString(sceneName));
}

void SceneTracker::Reset() {
    // As the indices stay, a shorter list taken next may leave the current one out of range; At
    // then gives null.
    scenes.clear();
    cached = false;
}

}  // namespace Velmora
