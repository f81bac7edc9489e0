/*
 * Picks which scene asset a description stands for, according to the application's quality
 * setting.
 */
#include "content/catalogue/SceneRepresentation.h"

#include "core/ApplicationManager.h"
#include "platform/reflect/Registry.h"

namespace Velmora::SceneManagment {

// Chosen afresh on each call; without an ApplicationManager the normal scene is given. A caller
// that needs the same scene later should keep the pointer.
BaseScene* SceneRepresentation::Scene() const {
    const ApplicationManager* manager = ApplicationManager::Instance();
    if (manager && manager->Quality() == ApplicationSettings::Quality::Low && sceneLow) return sceneLow.Get();
    return scene.Get();
}

}  // namespace Velmora::SceneManagment

VELMORA_ASSET(Velmora::SceneManagment::SceneRepresentation);
