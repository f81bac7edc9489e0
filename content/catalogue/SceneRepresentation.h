// SceneRepresentation: the authored description of one story scene — the scene to load (and its
// low-quality variant), which story scene it is, and the pack to load before it and unload after
// it. The asset's own name begins with the scene's three-digit number and "_" ("010_TownSchool"),
// which is how the catalogue finds it for a master-timeline track.
#pragma once

#include <string>

#include "content/AssetPack.h"
#include "content/loading/BaseScene.h"
#include "core/SceneNames.h"
#include "platform/assets/Asset.h"
#include "platform/scene/Ref.h"

namespace Velmora::SceneManagment {

class SceneRepresentation : public Engine::Asset {
public:
    Engine::Ref<BaseScene> scene;
    Engine::Ref<BaseScene> sceneLow;  // may be none
    SceneNames sceneName = SceneNames::Story_010_TownSchool;
    Engine::Ref<AssetManagement::AssetPack> sceneAssetPack;

    // sceneLow at Low quality when it is set, otherwise scene.
    BaseScene* Scene() const;
    AssetManagement::AssetPack* SceneAssetPack() const { return sceneAssetPack.Get(); }
    SceneNames SceneName() const { return sceneName; }
    // The name of its scene ("Story_010_TownSchool").
    std::string ToString() const { return Velmora::ToString(sceneName); }

    template <class V>
    void Visit(V& v) {
        v("scene", scene);
        v("sceneLow", sceneLow);
        v("sceneName", sceneName);
        v("sceneAssetPack", sceneAssetPack);
    }
};

}  // namespace Velmora::SceneManagment
