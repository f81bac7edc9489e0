// InitializePauseMenuModule: sets up the pause menu for the scene (pauseMenu.Init()). Always
// succeeds; with pauseMenu unset there is nothing to set up, which is said as a warning
// ("PauseMenu is not set."), as the overlay module does for a missing overlay.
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
