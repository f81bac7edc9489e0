/*
 * Copies the two axis switches from asset to behaviour, shares the curves, and turns the cached
 * rotator by what they give at each write.
 */
#include "tracks/CameraRotationTrack.h"

#include "camera/CameraController.h"
#include "platform/math/Vector3.h"
#include "platform/reflect/Registry.h"

namespace Velmora::Tracks {

std::unique_ptr<Engine::ClipBehaviour> CameraRotationAsset::CreateBehaviour(
    const Engine::BehaviourContext& context) const {
    auto behaviour = std::make_unique<CameraRotationBehaviour>();
    behaviour->UseXAxis = useXAxis;
    behaviour->XAxisSpeedCurve = ShareCurve(context, *this, xAxisSpeedCurve);
    behaviour->UseZAxis = useZAxis;
    behaviour->ZAxisSpeedCurve = ShareCurve(context, *this, zAxisSpeedCurve);
    return behaviour;
}

void CameraRotationBehaviour::BindTarget(Engine::Object*) {
    if (rotator) return;
    // When the controller or its rotator is not there yet, rotator stays empty and the next call
    // looks again.
    if (CameraController* controller = CameraController::Instance())
        if (auto* found = controller->GetComponent<CameraRotator>()) rotator = found;
}

void CameraRotationBehaviour::Interpolate(float t) {
    CameraRotator* r = rotator.Get();
    if (!r) return;
    const float a = UseXAxis ? Evaluate(XAxisSpeedCurve, t) : 0.0f;
    const float b = UseZAxis ? Evaluate(ZAxisSpeedCurve, t) : 0.0f;
    // An unused axis still gets its call, with angle 0. The order matters, since turns about
    // different axes do not commute. Each call adds to the pose: a constant 0.2 over 50 writes
    // turns 10 degrees.
    r->RotateCamera(a, Engine::Vector3::Right());
    r->RotateCamera(b, Engine::Vector3::Forward());
}

}  // namespace Velmora::Tracks

VELMORA_RECORD(Velmora::Tracks::CameraRotationAsset);
VELMORA_RECORD(Velmora::Tracks::CameraRotationTrack);
