// ApplicationManagerStartSceneSetter: a menu control's way to start the episode at an authored scene.
// SetStartScene (bound to the control) writes the settings' startScene, ends the main menu and logs
// "Stating application on scene: {0}". It does not touch the catalogue's starting-scene override, so
// with startInMenu on the episode still starts at the catalogue's first scene; the value written
// here counts when the episode starts without the menu.
#pragma once

#include "core/SceneNames.h"
#include "platform/scene/Component.h"

namespace Velmora {

class ApplicationManagerStartSceneSetter final : public Engine::Component {
public:
    SceneNames startScene = SceneNames::Story_010_TownSchool;

    void SetStartScene();

    template <class V>
    void Visit(V& v) {
        v("startScene", startScene);
    }
};

}  // namespace Velmora
