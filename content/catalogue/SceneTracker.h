// SceneTracker: the cursor the playing states share over the episode's scenes in master-timeline
// order. The list is taken from EpisodeDataDrawer::Instance() on first use and kept until Reset;
// the states move CurrentSceneIndex. Out-of-range neighbours are none.
#pragma once

#include <cstdint>
#include <vector>

#include "content/catalogue/SceneRepresentation.h"
#include "core/SceneNames.h"
#include "platform/scene/Ref.h"

namespace Velmora {

class SceneTracker {
public:
    const std::vector<Engine::Ref<SceneManagment::SceneRepresentation>>& Scenes();

    int32_t CurrentSceneIndex() const { return currentSceneIndex; }
    void SetCurrentSceneIndex(int32_t index) { currentSceneIndex = index; }
    int32_t StartSceneIndex() const { return startSceneIndex; }
    void SetStartSceneIndex(int32_t index) { startSceneIndex = index; }

    SceneManagment::SceneRepresentation* PreviousScene();
    SceneManagment::SceneRepresentation* CurrentScene();
    SceneManagment::SceneRepresentation* NextScene();
    // Moves to the first entry of that scene; "Couldnt set scene index for scene name {0}" and the
    // index kept when there is none.
    void SetCurrentScene(SceneNames sceneName);
    // Forgets the kept list (the indices stay).
    void Reset();

private:
    SceneManagment::SceneRepresentation* At(int64_t index);

    std::vector<Engine::Ref<SceneManagment::SceneRepresentation>> scenes;
    bool cached = false;
    int32_t currentSceneIndex = 0;
    int32_t startSceneIndex = 0;
};

}  // namespace Velmora
