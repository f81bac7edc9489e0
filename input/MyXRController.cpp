/*
 * Spawns the controller models on creation, then each frame refreshes the shared input if it holds
 * that job and copies the tracker poses to the rig's transforms.
 */
#include "input/MyXRController.h"

#include "input/MyXRInput.h"
#include "platform/assets/Instantiate.h"
#include "platform/assets/Resources.h"
#include "platform/reflect/Registry.h"
#include "platform/scene/World.h"

namespace Velmora::XRInput {

namespace {
// A transform that was not assigned is skipped, so a rig may have only some of the three.
void Place(Engine::Transform* target, const GenericTracker& tracker) {
    if (target) target->SetPositionAndRotation(tracker.Position(), tracker.Rotation());
}
}  // namespace

void MyXRController::Awake() {
    if (!instance) instance = this;
    else GetGameObject()->GetWorld()->Destroy(this);
    InstantiateXRControllers();
}

void MyXRController::OnDestroy() {
    // A duplicate being destroyed is not the instance, so it must not clear the pointer to the
    // live one.
    if (instance == this) instance = nullptr;
}

void MyXRController::InstantiateXRControllers() {
    if (xRControllerType == XRControllerType::None) return;
    const std::string leftName = ControllerModelTemplate(xRControllerType, 0);
    const std::string rightName = ControllerModelTemplate(xRControllerType, 1);
    if (leftName.empty() || rightName.empty()) return;
    Engine::GameObject* left = Engine::Resources::Load<Engine::GameObject>(leftName);
    Engine::GameObject* right = Engine::Resources::Load<Engine::GameObject>(rightName);
    // Both templates are checked before either is copied, so one missing model never leaves a
    // single controller.
    if (!left || !right) return;
    controllerLeft = Engine::Instantiate(left, leftHand.Get());
    controllerRight = Engine::Instantiate(right, rightHand.Get());
}

void MyXRController::Update() {
    // Only the refresh depends on the claim; the transforms are placed even when another component
    // holds it.
    if (MyXRInput::ClaimUpdate(this)) MyXRInput::Update();
    Place(head.Get(), MyXRInput::Head());
    Place(leftHand.Get(), MyXRInput::LeftHand());
    Place(rightHand.Get(), MyXRInput::RightHand());
}

}  // namespace Velmora::XRInput

VELMORA_COMPONENT(Velmora::XRInput::MyXRController);
