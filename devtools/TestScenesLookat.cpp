/*
 * Start only launches the routine; the controller and target are looked up after the wait, so a
 * controller created meanwhile still serves.
 */
#include "devtools/TestScenesLookat.h"

#include "camera/CameraController.h"
#include "platform/reflect/Registry.h"

namespace Velmora {

void TestScenesLookat::Start() { StartRoutine(LookAtLater()); }

Engine::Routine TestScenesLookat::LookAtLater() {
    co_await Engine::WaitForSecondsRealtime(DELAY_SECONDS);
    if (CameraController* camera = CameraController::Instance()) camera->CameraLookAt(lookAt.Get());
}

}  // namespace Velmora

VELMORA_COMPONENT(Velmora::TestScenesLookat);
