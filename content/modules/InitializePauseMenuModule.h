// InitializePauseMenuModule: sets up the pause menu for the scene (pauseMenu.Init()). With pauseMenu
// unset the menu cannot be set up: "PauseMenu is not set." at error level, and Failure.
#pragma once

#include "content/modules/IPauseMenu.h"
#include "content/modules/SceneInitializationModule.h"
#include "platform/scene/Ref.h"

namespace Velmora {

class InitializePauseMenuModule : public SceneInitializationModule {
public:
    Engine::Ref<IPauseMenu> pauseMenu;

    void Execute() override;

    template <class V>
    void Visit(V& v) {
        SceneInitializationModule::Visit(v);
        v("pauseMenu", pauseMenu);
    }
};

}  // namespace Velmora
