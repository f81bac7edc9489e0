// EpisodeData: the authored description of the episode — the scenes the menus offer, and the scene
// descriptions in authored order (the first is the episode's default first scene). An episode
// without scene descriptions has nothing to play: reading one reports it (file and place).
#pragma once

#include <vector>

#include "content/catalogue/SceneRepresentation.h"
#include "core/SceneNames.h"
#include "platform/assets/Asset.h"
#include "platform/scene/Ref.h"

namespace Velmora {

class EpisodeData : public Engine::Asset {
public:
    std::vector<SceneNames> scenes;
    std::vector<Engine::Ref<SceneManagment::SceneRepresentation>> sceneRepresentations;

    template <class V>
    void Visit(V& v) {
        v("scenes", scenes);
        v("sceneRepresentations", sceneRepresentations);
    }
    void OnLoaded() override;
};

}  // namespace Velmora
