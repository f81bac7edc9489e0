/*
 * Stores the authored scene in the application's settings and then ends the main menu, looking
 * both managers up at the moment of the call.
 */
#include "ui/ApplicationManagerStartSceneSetter.h"

#include "core/ApplicationManager.h"
#include "platform/base/Log.h"
#include "platform/reflect/Registry.h"
#include "ui/MenuManager.h"

namespace Velmora {

void ApplicationManagerStartSceneSetter::SetStartScene() {
    // Written before EndMainMenu, so the new scene is in place for whatever ending the menu sets
    // off. A missing manager is logged and the menu still ends.
    if (ApplicationManager* manager = ApplicationManager::Instance()) manager->Settings().startScene = startScene;
    else Engine::Log::Error(GetGameObject(), "ApplicationManager Instance is null: the start scene is not set");
    if (MenuManager* menu = MenuManager::Instance()) menu->EndMainMenu();
    Engine::Log::Info("Stating application on scene: {0}", ToString(startScene));
}

}  // namespace Velmora

VELMORA_COMPONENT(Velmora::ApplicationManagerStartSceneSetter);
VELMORA_METHOD(Velmora::ApplicationManagerStartSceneSetter, SetStartScene);
