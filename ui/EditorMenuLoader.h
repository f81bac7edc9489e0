// EditorMenuLoader: the authoring pipeline's menu loader; the menu scene is open already and stays
// loaded. LoadMenu takes the first loaded scene whose name is menuSceneName (exactly), runs the
// scene initializer found on its first root object (or below it), activates that object and raises
// onMenuLoaded. UnloadMenu deactivates the object and raises onMenuUnloaded. Without such a scene
// LoadMenu logs an error and loads nothing (the initialisation only goes to the menu when it is open).
#pragma once

#include <string>

#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"
#include "ui/IMenuLoader.h"

namespace Velmora {

class EditorMenuLoader final : public IMenuLoader {
public:
    explicit EditorMenuLoader(std::string sceneName);

    std::string menuSceneName;
    // The menu scene's first root object, found by LoadMenu.
    Engine::Ref<Engine::GameObject> menuScene;

    void LoadMenu() override;
    void UnloadMenu() override;
};

}  // namespace Velmora
