/*
 * Runs loading and unloading as chains of asynchronous steps, each started from the completion of
 * the one before. Loading takes the pack first and the scene second; unloading reverses that, so
 * the pack goes only after the scene that came with it. The representation is a reference looked
 * up again at each step, because it may be gone by the time a completion arrives.
 */
#include "ui/RuntimeMenuLoader.h"

#include "content/AssetManager.h"
#include "content/loading/SceneManager.h"
#include "content/modules/SceneInitializer.h"
#include "platform/base/Log.h"
#include "platform/scene/GameObject.h"

namespace Velmora {

using AssetManagement::AssetManager;
using AssetManagement::LoadType;
using SceneManagment::SceneManager;
using SceneManagment::SceneRepresentation;

RuntimeMenuLoader::RuntimeMenuLoader(SceneRepresentation* representation) : menuSceneRepresentation(representation) {}

void RuntimeMenuLoader::LoadMenu() {
    SceneRepresentation* menu = menuSceneRepresentation.Get();
    if (!menu) {
        Engine::Log::Error("The menu has no scene representation: there is no menu to load");
        return;
    }
    Engine::Log::Info("Start loading menu scene assets");
    AssetManager::LoadAssetPack(menu->SceneAssetPack(), LoadType::AllAtOnce, life_.Bind([this] { OnAssetsLoaded(); }));
}

void RuntimeMenuLoader::OnAssetsLoaded() {
    SceneRepresentation* menu = menuSceneRepresentation.Get();
    if (!menu) return;
    Engine::Log::Info("Menu scene assets loaded. Start loading scene");
    SceneManager::LoadSceneAsync(menu->Scene(), Engine::LoadSceneMode::Additive,
                                 life_.Bind([this](Engine::Scene* scene) { OnSceneLoaded(scene); }));
}

void RuntimeMenuLoader::OnSceneLoaded(Engine::Scene* scene) {
    Engine::Log::Info("Menu scene completely loaded");
    // Only the first root object is searched. The initializer runs before the event, so listeners
    // find its InitializeScene already called; without a scene or an initializer the event is
    // still raised.
    if (scene && !scene->GetRootGameObjects().empty())
        if (auto* initializer = scene->GetRootGameObjects().front()->GetComponentInChildren<SceneInitializer>())
            initializer->InitializeScene();
    onMenuLoaded.Raise();
}

void RuntimeMenuLoader::UnloadMenu() {
    SceneRepresentation* menu = menuSceneRepresentation.Get();
    if (!menu) {
        // Nothing to unload counts as finished; the event is raised inside this call, so listeners
        // must subscribe beforehand.
        onMenuUnloaded.Raise();
        return;
    }
    SceneManager::UnloadSceneAsync(menu->Scene(), life_.Bind([this] {
        SceneRepresentation* unloaded = menuSceneRepresentation.Get();
        AssetManager::UnloadAssetPack(unloaded ? unloaded->SceneAssetPack() : nullptr, LoadType::AllAtOnce,
                                      life_.Bind([this] { onMenuUnloaded.Raise(); }));
    }));
}

}  // namespace Velmora
