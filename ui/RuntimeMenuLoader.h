// RuntimeMenuLoader: the build pipeline's menu loader. LoadMenu loads the menu representation's pack
// all at once, then its scene additively, runs the scene initializer found on the scene's first root
// object (or below it) and raises onMenuLoaded. UnloadMenu unloads the scene, then the pack all at
// once (a pack the asset manager declines to unload still completes), and raises onMenuUnloaded.
// Logs "Start loading menu scene assets", "Menu scene assets loaded. Start loading scene" and
// "Menu scene completely loaded". A loader that is destroyed while a load or unload is under way
// drops its completions.
#pragma once

#include "content/catalogue/SceneRepresentation.h"
#include "platform/base/Liveness.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Scene.h"
#include "ui/IMenuLoader.h"

namespace Velmora {

class RuntimeMenuLoader final : public IMenuLoader {
public:
    explicit RuntimeMenuLoader(SceneManagment::SceneRepresentation* representation);

    Engine::Ref<SceneManagment::SceneRepresentation> menuSceneRepresentation;

    void LoadMenu() override;
    void UnloadMenu() override;

private:
    void OnAssetsLoaded();
    void OnSceneLoaded(Engine::Scene* scene);

    Engine::Liveness life_;
};

}  // namespace Velmora
