/*
 * Looks both singletons up anew on each update, so either may appear or vanish between frames
 * without leaving a stale pointer here.
 */
#include "devtools/RecorderHelper.h"

#include "camera/CameraController.h"
#include "camera/CameraRecenterFeeder.h"
#include "platform/reflect/Registry.h"

namespace Velmora {

void RecorderHelper::Update() {
    CameraController* camera = CameraController::Instance();
    if (camera && CameraRecenterFeeder::Instance()) camera->CameraRecenter();
}

}  // namespace Velmora

VELMORA_COMPONENT(Velmora::RecorderHelper);
