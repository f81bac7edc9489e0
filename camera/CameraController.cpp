/*
 * Holds the single camera rig that survives scene loads and places the viewer by moving the
 * transforms around the camera, never the camera's own pose. The rig transform follows a target,
 * while cameraParent takes placement, turning and navigation. Placement and turning act at once;
 * navigation steps add up in moveVector until LateUpdate applies them, after the follow step. An
 * approach is a routine that writes the parent's position frame by frame, starting from where a
 * placement call has just put it.
 */
#include "camera/CameraController.h"

#include "camera/CameraRecenterFeeder.h"
#include "input/MyXRInput.h"
#include "platform/base/Log.h"
#include "platform/devices/InputDevices.h"
#include "platform/devices/Keyboard.h"
#include "platform/devices/Mouse.h"
#include "platform/math/Mathf.h"
#include "platform/math/Vector2.h"
#include "platform/reflect/Registry.h"
#include "platform/scene/World.h"
#include "platform/time/Time.h"

namespace Velmora {

namespace {

// The horizontal part of a direction, unit length, or zero when the direction is (near) vertical:
// float noise left in a vertical forward must not turn into an arbitrary heading.
Engine::Vector3 Horizontal(Engine::Vector3 v) {
    v.y = 0.0f;
    return v.Normalized();
}

Engine::Vector2 XZ(const Engine::Vector3& v) { return {v.x, v.z}; }

}  // namespace

// ---------------------------------------------------------------- lifecycle

void CameraController::Awake() {
    if (Engine::Camera* cam = mainCamera.Get()) originalCulling = cam->cullingMask;
    // A second controller, or one lacking any of these three references, removes only its own
    // component and never becomes the instance.
    if (instance || !cameraRig || !cameraParent || !mainCamera) {
        GetGameObject()->GetWorld()->Destroy(this);
        return;
    }
    instance = this;
    // The rig lives for the run: its whole root goes to the keep-alive scene.
    Engine::Transform* root = GetTransform()->Root();
    GetGameObject()->GetWorld()->DontDestroyOnLoad(root->GetGameObject());
}

void CameraController::OnDestroy() {
    // A rejected duplicate also ends up here, and must not clear the instance the first controller
    // holds.
    if (instance == this) instance = nullptr;
}

void CameraController::LateUpdate() {
    CameraRigTarget();
    if (Engine::Transform* parent = cameraParent.Get()) parent->Translate(moveVector, Engine::Space::World);
    // Cleared even when there is no parent, so unapplied steps do not pile up into a later jump.
    moveVector = Engine::Vector3::Zero();
}

// ---------------------------------------------------------------- properties

Engine::Transform* CameraController::CameraTransform() const {
    Engine::Camera* cam = mainCamera.Get();
    return cam ? cam->GetTransform() : nullptr;
}

float CameraController::boostSpeed() const {
    return Engine::Keyboard::GetKey(Engine::KeyCode::LeftShift) ? 2.0f : 1.0f;
}
// Length of one frame's step: moveSpeed 3 and a frame of 0.01 s give 0.03 units, or 0.06 with left
// shift held.
float CameraController::moveSpd() const { return moveSpeed * Engine::Time::DeltaTime() * boostSpeed(); }
float CameraController::rotSpd() const { return rotationSpeed * Engine::Time::DeltaTime() * boostSpeed(); }

Engine::Vector3 CameraController::leftControllerPos() const { return XRInput::MyXRInput::LeftHand().LocalPosition(); }
Engine::Vector3 CameraController::rightControllerPos() const { return XRInput::MyXRInput::RightHand().LocalPosition(); }
Engine::Vector3 CameraController::centerControllerPos() const {
    return XRInput::MyXRInput::BothHands().LocalCenterPosition();
}
Engine::Vector3 CameraController::leftToRightControllers() const {
    return XRInput::MyXRInput::BothHands().LeftToRight();
}

// ---------------------------------------------------------------- placement

void CameraController::CameraPositionOn(Engine::Transform* point) {
    Engine::Transform* parent = cameraParent.Get();
    Engine::Transform* cam = CameraTransform();
    if (!point || !parent || !cam) return;
    // Solves for the parent position that brings the camera onto the point, which relies on the
    // camera being a direct child of the parent. With the point at (5, 0, 0), a head offset of (0,
    // 1.6, 0) and an unrotated, unscaled parent, the parent goes to (5, -1.6, 0).
    parent->SetPosition(point->Position() - parent->TransformVector(cam->LocalPosition()));
}

void CameraController::CameraHeightOn(Engine::Transform* point) {
    Engine::Transform* parent = cameraParent.Get();
    Engine::Transform* cam = CameraTransform();
    if (!point || !parent || !cam) return;
    // Only the height changes: a point at y 2 and a camera at y 1.5 raise the parent by 0.5.
    parent->Translate(Engine::Vector3(0.0f, point->Position().y - cam->Position().y, 0.0f), Engine::Space::World);
}

// Replaces the parent's whole rotation; the head's own turn still comes on top, so the view need
// not end up facing forward.
void CameraController::RigRotationOn(const Engine::Vector3& forward) {
    if (Engine::Transform* parent = cameraParent.Get())
        parent->SetRotation(Engine::Quaternion::LookRotation(forward, Engine::Vector3::Up()));
}

void CameraController::CameraLookAt(Engine::Transform* point) {
    Engine::Transform* parent = cameraParent.Get();
    Engine::Transform* cam = CameraTransform();
    if (!point || !parent || !cam) return;
    // The camera takes the heading of the point's forward axis; it does not turn to face the
    // point. Pitch is dropped on both sides so the turn stays about the vertical.
    const Engine::Vector3 from = Horizontal(cam->Forward());
    const Engine::Vector3 to = Horizontal(point->Forward());
    const float angle = Engine::Vector3::Angle(from, to);
    // Angle has no sign, so the cross product supplies it: from (0, 0, 1) to (1, 0, 0) its y is 1
    // and the turn is +90 degrees.
    const float sign = Engine::Vector3::Cross(from, to).y < 0.0f ? -1.0f : 1.0f;
    CameraPositionOn(point);
    // Turning about the camera's position leaves it on the point where the line before put it.
    parent->RotateAround(cam->Position(), Engine::Vector3::Up(), sign * angle);
}

void CameraController::CameraRecenter() {
    if (CameraRecenterFeeder* feeder = CameraRecenterFeeder::Instance()) CameraLookAt(feeder->Target());
}

void CameraController::CameraAproach(Engine::Transform* point, float aproachTime, float aproachDistance) {
    if (!point) return;
    // Must come before the routine, which takes the parent's position at its start as the end of
    // the approach.
    CameraLookAt(point);
    // Two approaches running together would both write the parent's position each frame.
    if (aproachRoutine_.Valid()) StopRoutine(aproachRoutine_);
    aproachRoutine_ = StartRoutine(Aproach(aproachTime, aproachDistance));
}

bool CameraController::IsApproaching() const {
    Engine::World* world = GetGameObject()->GetWorld();
    // The handle is kept after the routine ends, so being valid is not enough and the world is
    // asked as well.
    return aproachRoutine_.Valid() && world && world->Routines().IsRunning(aproachRoutine_);
}

Engine::Routine CameraController::Aproach(float duration, float distance) {
    Engine::Transform* parent = cameraParent.Get();
    Engine::Transform* cam = CameraTransform();
    if (!parent || !cam) co_return;
    const Engine::Vector3 finalPos = parent->Position();
    // Starts behind the final place along the camera's level heading: facing +z with distance 2, a
    // final (0, 0, 0) gives a start of (0, 0, -2). The path is fixed here, so later head turns do
    // not bend it.
    const Engine::Vector3 iniPos = finalPos - Horizontal(cam->Forward()) * distance;
    float timer = 0.0f;
    // A duration of zero or less skips the loop, leaving the parent at its final place and
    // avoiding a division by zero.
    while (timer < duration) {
        // The clamp makes the last step evaluate the curve at exactly 1, however long the frame
        // was.
        timer = Engine::Mathf::Clamp(timer + Engine::Time::DeltaTime(), 0.0f, duration);
        // Read again after each wait, since the parent may be gone by the next frame.
        parent = cameraParent.Get();
        if (!parent) co_return;
        parent->SetPosition(Engine::Vector3::Lerp(iniPos, finalPos, cameraCloseCurve.Evaluate(timer / duration)));
        co_await Engine::NextFrame();
    }
}

// ---------------------------------------------------------------- following

void CameraController::CameraSetTarget(Engine::Transform* newTarget, bool withRotation) {
    // No target simply ends following; the rig's pose still becomes the one to return to.
    target = newTarget;
    targetWithRotation = withRotation;
    Engine::Transform* parent = cameraParent.Get();
    Engine::Transform* rig = cameraRig.Get();
    if (!parent || !rig) return;
    // The rig jumps to the target at once; putting the parent's world pose back afterwards keeps
    // that jump from moving the view in this call.
    const Engine::Vector3 position = parent->Position();
    const Engine::Quaternion rotation = parent->Rotation();
    CameraRigTarget();
    parent->SetPositionAndRotation(position, rotation);
    // Saved after the follow step, so with a target set this is the pose the rig has just taken
    // from it.
    cameraRigSavedPos = rig->Position();
    cameraRigSavedRot = rig->Rotation();
}

// The rig stays where it last followed.
void CameraController::CameraRemoveTarget() { target = nullptr; }

void CameraController::CameraRemoveTargetAndResetPos() {
    // Without this the next LateUpdate would move the rig back to the target.
    target = nullptr;
    if (Engine::Transform* rig = cameraRig.Get()) rig->SetPositionAndRotation(cameraRigSavedPos, cameraRigSavedRot);
}

void CameraController::CameraRigTarget() {
    Engine::Transform* t = target.Get();
    Engine::Transform* rig = cameraRig.Get();
    if (!t || !rig) return;
    // World position goes into a local one, so the two agree only while nothing above the rig is
    // moved, turned or scaled.
    rig->SetLocalPosition(t->Position());
    if (targetWithRotation) rig->SetLocalRotation(t->Rotation());
}

// ---------------------------------------------------------------- drawing

void CameraController::CameraEnable() {
    // Brings back the mask read in Awake; changes made to it since then are lost.
    if (Engine::Camera* cam = mainCamera.Get()) cam->cullingMask = originalCulling;
}

void CameraController::CameraDisable() {
    // An empty mask draws no layers, while the camera component itself stays enabled.
    if (Engine::Camera* cam = mainCamera.Get()) cam->cullingMask = 0;
}

// ---------------------------------------------------------------- developer navigation

void CameraController::CameraMoveForward() {
    // Directions come from the parent, not the head, so looking around does not steer. Calls in
    // one frame add up: forward and right together move diagonally.
    if (Engine::Transform* p = cameraParent.Get()) moveVector += p->Forward() * moveSpd();
}
void CameraController::CameraMoveBackward() {
    if (Engine::Transform* p = cameraParent.Get()) moveVector -= p->Forward() * moveSpd();
}
void CameraController::CameraMoveRight() {
    if (Engine::Transform* p = cameraParent.Get()) moveVector += p->Right() * moveSpd();
}
void CameraController::CameraMoveLeft() {
    if (Engine::Transform* p = cameraParent.Get()) moveVector -= p->Right() * moveSpd();
}
void CameraController::CameraMoveUp() {
    if (Engine::Transform* p = cameraParent.Get()) moveVector += p->Up() * moveSpd();
}
void CameraController::CameraMoveDown() {
    if (Engine::Transform* p = cameraParent.Get()) moveVector -= p->Up() * moveSpd();
}

// No frame time here: the vector is already a distance covered since the last call.
void CameraController::CameraMove(const Engine::Vector3& vector) { moveVector += vector * controllerMoveSpeed; }

void CameraController::CameraRotationWithMouse() {
    Engine::Transform* parent = cameraParent.Get();
    Engine::Transform* cam = CameraTransform();
    if (!parent || !cam) return;
    const Engine::Vector3 head = cam->Position();
    // Both turns pivot on the head, so the viewpoint stays in place. Pitch uses the camera's right
    // axis and yaw the world's vertical.
    parent->RotateAround(head, cam->Right(), -(Engine::Mouse::GetAxis(Engine::InputDevices::MOUSE_Y) * rotSpd()));
    parent->RotateAround(head, Engine::Vector3::Up(), Engine::Mouse::GetAxis(Engine::InputDevices::MOUSE_X) * rotSpd());
}

void CameraController::CameraRotationWithControllers() {
    Engine::Transform* parent = cameraParent.Get();
    if (!parent) return;
    const XRInput::HandTracker& left = XRInput::MyXRInput::LeftHand();
    const XRInput::HandTracker& right = XRInput::MyXRInput::RightHand();
    // A press restarts the measurement, so a drag does not begin with a jump from a position left
    // by an earlier call.
    if (left.GripDown()) lastLeftControllerPos = leftControllerPos();
    if (right.GripDown()) lastRightControllerPos = rightControllerPos();
    if (XRInput::MyXRInput::BothHands().BothGripDown()) {
        lastCenterControllerPos = centerControllerPos();
        lastLeftToRightHands = leftToRightControllers();
    }

    if (left.Grip() && right.Grip()) {
        // Both hands: drag by their midpoint and turn the world about it as they twist.
        CameraMove(parent->Rotation() * (lastCenterControllerPos - centerControllerPos()));
        // The hands' midpoint carried into world space; using only the x scale assumes the parent
        // is scaled uniformly.
        const Engine::Vector3 pivot =
            parent->Position() + (parent->Rotation() * centerControllerPos()) * parent->LossyScale().x;
        const Engine::Vector3 now = leftToRightControllers();
        const float angle = Engine::Vector2::Angle(XZ(lastLeftToRightHands), XZ(now));
        const float s = Engine::Vector3::Cross(lastLeftToRightHands, now).y > 0.0f ? 1.0f : -1.0f;
        // The parent turns against the hands, so the world seems to turn with them. Hands going
        // from (1, 0, 0) to (0, 0, 1) give a cross product y of -1, hence s = -1 and a turn of +90
        // degrees.
        parent->RotateAround(pivot, Engine::Vector3::Up(), -(s * angle));
    } else if (left.Grip()) {
        // Last minus current moves the parent opposite to the hand, as if pulling the world along.
        CameraMove(parent->Rotation() * (lastLeftControllerPos - leftControllerPos()));
    } else if (right.Grip()) {
        CameraMove(parent->Rotation() * (lastRightControllerPos - rightControllerPos()));
    }

    // Stored on every call, gripping or not, so each drag step covers only the motion since the
    // previous call.
    lastLeftControllerPos = leftControllerPos();
    lastRightControllerPos = rightControllerPos();
    lastCenterControllerPos = centerControllerPos();
    lastLeftToRightHands = leftToRightControllers();
}

CameraController* CameraController::ForCompanion(const Engine::Component& companion, bool pointSet,
                                                 const char* missingPoint) {
    // Errors are logged against the companion's object. A missing point is reported first and
    // alone, and callers must expect null in both cases.
    const Engine::LogContext context(companion.GetGameObject());
    if (!pointSet) {
        Engine::Log::Error(context, "{0}", missingPoint);
        return nullptr;
    }
    if (!instance) Engine::Log::Error(context, "CameraController instance is null.");
    return instance;
}

}  // namespace Velmora

VELMORA_COMPONENT(Velmora::CameraController);
VELMORA_METHOD(Velmora::CameraController, CameraPositionOn);
VELMORA_METHOD(Velmora::CameraController, CameraHeightOn);
VELMORA_METHOD(Velmora::CameraController, CameraLookAt);
VELMORA_METHOD(Velmora::CameraController, CameraRecenter);
VELMORA_METHOD(Velmora::CameraController, CameraRemoveTarget);
VELMORA_METHOD(Velmora::CameraController, CameraRemoveTargetAndResetPos);
VELMORA_METHOD(Velmora::CameraController, CameraEnable);
VELMORA_METHOD(Velmora::CameraController, CameraDisable);
