/*
 * Joins the parts of one hand into a single object that answers for its kind, palm, pose and
 * speed. Awake claims a static slot, Start launches a routine that waits for the headset, and
 * Update does nothing until that routine has set up every sub-controller. The sub-controllers
 * reach one another through the shared controllers member, so the order of both set-up and updates
 * matters. Pose queries choose between bare-hand and controller transforms by the current kind,
 * while speed queries go to the movement component.
 */
#include "input/HandController.h"

#include "input/HandMovementController.h"
#include "input/MyXRInput.h"
#include "platform/headset/HandMesh.h"
#include "platform/headset/HandMeshDrawing.h"
#include "platform/headset/HandSkeleton.h"
#include "platform/headset/TrackedHand.h"
#include "platform/reflect/Registry.h"
#include "platform/scene/GameObject.h"

namespace Velmora {

void HandController::Awake() {
    if (handType == Hand::Left) left = this;
    else right = this;
}

void HandController::OnDestroy() {
    // Clears a slot only if it still holds this object, so destroying a hand that was replaced
    // leaves its successor registered.
    if (left == this) left = nullptr;
    if (right == this) right = nullptr;
}

void HandController::Start() { StartRoutine(StartUp()); }

bool HandController::RuntimeReady() const {
    const Engine::HandSkeleton* skeleton = skeleton_.Get();
    const Engine::HandMesh* mesh = mesh_.Get();
    // Either one is enough, because StartUp can have the skeleton build its bones itself.
    return (skeleton && skeleton->IsInitialized()) || (mesh && mesh->IsInitialized());
}

// The components are looked up before the wait because RuntimeReady tests skeleton_ and mesh_. If
// the object has neither, the wait does not end and the hand stays uninitialised.
Engine::Routine HandController::StartUp() {
    runtimeHand_ = GetComponent<Engine::TrackedHand>();
    skeleton_ = GetComponent<Engine::HandSkeleton>();
    mesh_ = GetComponent<Engine::HandMesh>();
    meshDrawing_ = GetComponent<Engine::HandMeshDrawing>();
    handMeshRenderer_ = GetComponent<Engine::SkinnedMeshRenderer>();
    movementController = GetComponent<HandMovementController>();

    while (!RuntimeReady()) co_await Engine::NextFrame();

    Engine::HandSkeleton* skeleton = skeleton_.Get();
    // The mesh may be ready first; the bones are needed for the palm and the bone transforms.
    if (skeleton && !skeleton->IsInitialized()) skeleton->Initialize();

    // The skeleton may be null here when only the mesh exists; the bone references and the palm
    // then stay null.
    controllers.Bones.Initialize(skeleton);
    controllers.Tracking.Initialize(handType, runtimeHand_.Get());
    // The set-up order of renderer, visibility and particles decides the order in which a kind
    // change reaches them, so moving these calls changes how the hand reacts.
    controllers.Renderer.Initialize(controllers.Tracking, handMeshRenderer_.Get(), touchMesh.Get());
    controllers.Colliders.Initialize(skeleton, touchCapsulesParent.Get(), GetGameObject()->GetLayer());
    controllers.Visibility.Initialize(controllers, visibilityConfig, handType, skeleton, mesh_.Get(),
                                      meshDrawing_.Get());
    controllers.Interaction.Initialize(controllers, interactionConfig, interactionExternalRef, runtimeHand_.Get(),
                                       &Input(), GetTransform());
    controllers.Particles.Initialize(particlesControllerExternalRef, controllers.Tracking, controllers.Renderer);
    controllers.Pointer.Initialize(controllers, pointerReferences, pointerConfig, &Input());
    controllers.GUI.Initialize(controllers, guiConfig, &Input());
    // Set last, so that neither Update nor a caller of IsInitialized() takes a half-prepared hand
    // for a finished one.
    isInitialized_ = true;
}

void HandController::Update() {
    if (!isInitialized_) return;
    // Tracking goes first so that the later steps work with this frame's kind and tracked state,
    // not the previous frame's.
    controllers.Tracking.Update();
    controllers.Interaction.Update();
    controllers.Pointer.Update();
    controllers.Visibility.Update();
    controllers.GUI.Update();
}

XRInput::HandTracker& HandController::Input() const {
    return handType == Hand::Left ? XRInput::MyXRInput::LeftHand() : XRInput::MyXRInput::RightHand();
}

Engine::Transform* HandController::Palm() const {
    // Every kind other than Hand, None included, takes controllerPalm, so a caller can get the
    // controller's palm even before initialisation.
    return CurrentType() == ControllerType::Hand ? controllers.Bones.Palm.Get() : controllerPalm.Get();
}

Engine::Vector3 HandController::HandPosition() const {
    const Engine::Transform* palm = Palm();
    return palm ? palm->Position() : GetTransform()->Position();
}

// handSource counts only while the hand is a tracked bare hand. With a controller,
// HandPalmRotation and HandLookAtRotation therefore return the same rotation.
Engine::Quaternion HandController::RotationOf(const Engine::Transform* handSource) const {
    const Engine::Transform* source = CurrentType() == ControllerType::Hand ? handSource : controllerPalm.Get();
    return source ? source->Rotation() : GetTransform()->Rotation();
}

Engine::Quaternion HandController::HandPalmRotation() const { return RotationOf(handPalmRotation.Get()); }
Engine::Quaternion HandController::HandLookAtRotation() const { return RotationOf(handRotation.Get()); }

void HandController::SetVisibility(HandVisibilityState state, bool playParticles) {
    if (playParticles)
        if (Engine::ParticleSystem* particles = particlesControllerExternalRef.handParticles.Get()) particles->Play();
    controllers.Visibility.SetVisibility(state);
}

// Switches only the bare hand's capsules; the controller model's colliders keep their state.
void HandController::ToggleColliders(bool state) { controllers.Colliders.ToggleHandColliders(state); }

bool HandController::ToggleInteractivity(bool state) { return controllers.Interaction.ToggleInteractivity(state); }

float HandController::CurrentFrameSpeed() const {
    // The reference is null until StartUp has looked the component up, so this and the other
    // movement queries read zero before then.
    const HandMovementController* m = movementController.Get();
    return m ? m->CurrentFrameSpeed() : 0.0f;
}

float HandController::HandPositionsSpeed() const {
    const HandMovementController* m = movementController.Get();
    return m ? m->HandPositionsSpeed() : 0.0f;
}

Engine::Vector3 HandController::GetPreviousHandPosition() const {
    const HandMovementController* m = movementController.Get();
    return m ? m->GetPreviousHandPosition() : Engine::Vector3();
}

Engine::Vector3 HandController::GetPreviousHandPosition(float timeDiferrence) const {
    const HandMovementController* m = movementController.Get();
    return m ? m->GetPreviousHandPosition(timeDiferrence) : Engine::Vector3();
}

Engine::Vector3 HandController::GetAverageDirection(float timeDiferrence) const {
    const HandMovementController* m = movementController.Get();
    return m ? m->GetAverageDirection(timeDiferrence) : Engine::Vector3();
}

}  // namespace Velmora

VELMORA_COMPONENT(Velmora::HandController);
// These are the nested settings records that Visit passes on, each registered under a name without
// the namespace.
VELMORA_RECORD_NAMED(Velmora::HandVisibilityController::Config, "HandVisibilityController.Config");
VELMORA_RECORD_NAMED(Velmora::HandParticlesController::ExternalRef, "HandParticlesController.ExternalRef");
VELMORA_RECORD_NAMED(Velmora::HandInteractionController::Config, "HandInteractionController.Config");
VELMORA_RECORD_NAMED(Velmora::HandInteractionController::ExternalRef, "HandInteractionController.ExternalRef");
VELMORA_RECORD_NAMED(Velmora::HandPointerController::ExternalRef, "HandPointerController.ExternalRef");
VELMORA_RECORD_NAMED(Velmora::HandPointerController::Config, "HandPointerController.Config");
VELMORA_RECORD_NAMED(Velmora::HandGUIController::Config, "HandGUIController.Config");
