// CameraController: places and aims the viewer. It owns the rig — the root (cameraRig), the
// placement transform below it (cameraParent, which carries the tracking space) and the
// head-tracked camera below that (mainCamera, whose local position is the head's offset inside
// cameraParent's frame) — and survives scene loads.
//
// What it promises:
//  - Creation: the first controller with all three references becomes Instance() and moves its
//    root object to the keep-alive scene; any other removes itself (the component only). Either way
//    the camera's culling mask at that moment is kept in originalCulling.
//  - Placement operations take effect at once (no routine, no frame delay) and only move or turn
//    cameraParent: CameraPositionOn puts the head on a point whatever the head's offset in the
//    tracking space; CameraLookAt also yaws the viewer about the head so its horizontal facing is
//    the target's horizontal forward (no turn when either forward is vertical); CameraAproach starts
//    there and glides onto the target from behind along cameraCloseCurve (one glide at a time).
//  - Following: CameraSetTarget makes cameraRig follow a target without moving the viewer in that
//    frame; CameraRemoveTargetAndResetPos puts the rig back where the ride started, which returns
//    the viewer to its pose before the ride when no placement ran in between.
//  - Every frame after all updates (before other late updates): the rig follows its target, then
//    the developer translation gathered in moveVector is applied to cameraParent and cleared.
//  - Operations handed a missing transform, or called after a rig reference was destroyed, do
//    nothing; CameraSetTarget with no target ends the following where the rig stands.
// Main thread only.
#pragma once

#include "platform/anim/AnimationCurve.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/render/Camera.h"
#include "platform/routines/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"

namespace Velmora {

class CameraController final : public Engine::Component {
public:
    // The rig follows its target before attachments and billboards read its poses.
    static constexpr int EXECUTION_ORDER = -100;

    Engine::Ref<Engine::Transform> cameraRig;
    Engine::Ref<Engine::Transform> cameraParent;
    Engine::Ref<Engine::Camera> mainCamera;
    Engine::AnimationCurve cameraCloseCurve = Engine::AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
    float moveSpeed = 3.0f;
    float rotationSpeed = 200.0f;
    float controllerMoveSpeed = 8.0f;
    Engine::Ref<Engine::Transform> target;
    bool targetWithRotation = false;

    // Run time.
    Engine::Vector3 moveVector;
    Engine::Vector3 lastLeftControllerPos;
    Engine::Vector3 lastRightControllerPos;
    Engine::Vector3 lastCenterControllerPos;
    Engine::Vector3 lastLeftToRightHands;
    Engine::Vector3 cameraRigSavedPos;
    // Identity until the first ride, so a reset before any ride leaves a valid rotation.
    Engine::Quaternion cameraRigSavedRot = Engine::Quaternion::Identity();
    int originalCulling = Engine::Camera::EVERYTHING;

    // The live controller, or null.
    static CameraController* Instance() { return instance; }
    // For the companions that act on a point: the live controller when the point is set; otherwise
    // null, with the reason ("{missingPoint}" or the missing controller) logged as an error naming
    // the companion's object.
    static CameraController* ForCompanion(const Engine::Component& companion, bool pointSet, const char* missingPoint);

    Engine::Camera* MainCamera() const { return mainCamera.Get(); }
    // 2 while the left Shift key is held, else 1.
    float boostSpeed() const;
    float moveSpd() const;
    float rotSpd() const;
    // Tracking-space hand values.
    Engine::Vector3 leftControllerPos() const;
    Engine::Vector3 rightControllerPos() const;
    Engine::Vector3 centerControllerPos() const;
    Engine::Vector3 leftToRightControllers() const;

    // ---- placement
    void CameraPositionOn(Engine::Transform* target);
    void CameraHeightOn(Engine::Transform* target);
    void RigRotationOn(const Engine::Vector3& forward);
    void CameraLookAt(Engine::Transform* target);
    void CameraRecenter();
    void CameraAproach(Engine::Transform* target, float aproachTime, float aproachDistance);
    bool IsApproaching() const;

    // ---- following
    void CameraSetTarget(Engine::Transform* target, bool withRotation);
    void CameraRemoveTarget();
    void CameraRemoveTargetAndResetPos();
    void CameraRigTarget();

    // ---- drawing
    void CameraEnable();
    void CameraDisable();

    // ---- developer navigation (called every frame while their controls are held)
    void CameraMoveForward();
    void CameraMoveBackward();
    void CameraMoveRight();
    void CameraMoveLeft();
    void CameraMoveUp();
    void CameraMoveDown();
    void CameraMove(const Engine::Vector3& vector);
    void CameraRotationWithMouse();
    void CameraRotationWithControllers();

    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

    template <class V>
    void Visit(V& v) {
        v("cameraRig", cameraRig);
        v("cameraParent", cameraParent);
        v("mainCamera", mainCamera);
        v("cameraCloseCurve", cameraCloseCurve);
        v("moveSpeed", moveSpeed);
        v("rotationSpeed", rotationSpeed);
        v("controllerMoveSpeed", controllerMoveSpeed);
        v("target", target);
        v("targetWithRotation", targetWithRotation);
    }

private:
    Engine::Routine Aproach(float duration, float distance);
    Engine::Transform* CameraTransform() const;

    static inline CameraController* instance = nullptr;
    Engine::RoutineHandle aproachRoutine_;
};

}  // namespace Velmora
