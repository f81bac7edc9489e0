/*
 * Shows and hides a menu whose scene is already open, by switching the scene's first root object
 * on and off. LoadMenu finds that root by scene name and keeps it in menuScene, which UnloadMenu
 * relies on later.
 */
#include "ui/EditorMenuLoader.h"

#include "content/modules/SceneInitializer.h"
#include "platform/base/Log.h"
#include "platform/scene/Scene.h"
#include "platform/scene/World.h"

namespace Velmora {

EditorMenuLoader::EditorMenuLoader(std::string sceneName) : menuSceneName(std::move(sceneName)) {}

void EditorMenuLoader::LoadMenu() {
    menuScene = nullptr;
    for (Engine::Scene* scene : Engine::World::Current().LoadedScenes()) {
        if (scene->GetName() != menuSceneName) continue;
        // Only the first scene with the name counts. If it has no root object, menuScene stays
        // null and the error below is logged.
        if (!scene->GetRootGameObjects().empty()) menuScene = scene->GetRootGameObjects().front();
        break;
    }
    Engine::GameObject* root = menuScene.Get();
    if (!root) {
        Engine::Log::Error("There is no open scene named {0} with a root object: there is no menu to show",
                           menuSceneName);
        return;
    }
    // Runs before the root is activated and before listeners hear that the menu is loaded.
    if (auto* initializer = root->GetComponentInChildren<SceneInitializer>(true)) initializer->InitializeScene();
    root->SetActive(true);
    onMenuLoaded.Raise();
}

void EditorMenuLoader::UnloadMenu() {
    if (Engine::GameObject* root = menuScene.Get()) root->SetActive(false);
    // Raised even when there was no root to hide, whereas onMenuLoaded is raised only on success.
    onMenuUnloaded.Raise();
}

}  // namespace Velmora
