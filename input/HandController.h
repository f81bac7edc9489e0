// HandController: the hub through which the rest of the system sees one of the viewer's hands — is
// it tracked, is it a hand controller or a tracked bare hand right now, where is its palm, how fast
// does it move, is it visible, may it point at things. One per hand on the hand's object in the
// viewer's rig, next to the headset's hand components (TrackedHand, HandSkeleton, HandMesh,
// HandMeshDrawing), the hand's skinned mesh renderer and a HandMovementController.
//
// At creation it registers as Left() or Right() by handType (a later one replaces an earlier one).
// On its first frame a start-up routine waits, checking once per frame, until the headset's
// skeleton or mesh is ready, then initialises its sub-controllers in this order: bones, tracking,
// renderer, colliders, visibility, interaction, particles, pointer, hand interface; then
// IsInitialized() is true. Until
// then it does nothing: not tracked, kind None. (If the mesh is ready before the skeleton has
// built its bones, the bones are built then, so the palm and the bone transforms exist.)
// Every frame once initialised: tracking (kind and tracked state, raising their events), then the
// interaction and pointer updates, then visibility, then the hand interface. Within the hand a kind
// change reaches renderer, visibility and particles in that order; other subscribers follow in the
// order they subscribed.
#pragma once

#include "input/AllControllers.h"
#include "input/ControllerType.h"
#include "input/Hand.h"
#include "input/HandParticlesController.h"
#include "input/HandTracker.h"
#include "input/HandVisibilityController.h"
#include "input/HandVisibilityState.h"
#include "platform/base/Event.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/routines/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"

namespace Engine {
class HandMesh;
class HandMeshDrawing;
class HandSkeleton;
class TrackedHand;
}  // namespace Engine

namespace Velmora {

class HandMovementController;

class HandController final : public Engine::Component {
public:
    // The two live hands; null until one of that hand exists (and after it is destroyed).
    static HandController* Left() { return left.Get(); }
    static HandController* Right() { return right.Get(); }
    // Left() for Hand::Left, Right() for Hand::Right.
    static HandController* GetHand(Hand handType) { return handType == Hand::Left ? Left() : Right(); }

    // ---- authored
    Hand handType = Hand::Left;
    Engine::Ref<Engine::SkinnedMeshRenderer> touchMesh;  // the controller model's renderer
    Engine::Ref<Engine::Transform> touchCapsulesParent;  // parent of the controller model's colliders
    Engine::Ref<Engine::Transform> handRotation;         // HandLookAtRotation of a tracked hand
    Engine::Ref<Engine::Transform> handPalmRotation;     // HandPalmRotation of a tracked hand
    Engine::Ref<Engine::Transform> controllerPalm;       // the palm on the controller model
    HandParticlesController::ExternalRef particlesControllerExternalRef;
    HandVisibilityController::Config visibilityConfig;
    HandInteractionController::Config interactionConfig;
    HandInteractionController::ExternalRef interactionExternalRef;
    HandPointerController::ExternalRef pointerReferences;
    HandPointerController::Config pointerConfig;
    HandGUIController::Config guiConfig;

    // ---- what other parts use
    Hand HandType() const { return handType; }
    // MyXRInput's tracker of this hand.
    XRInput::HandTracker& Input() const;
    bool IsInitialized() const { return isInitialized_; }
    bool IsTracked() const { return controllers.Tracking.IsTracked(); }
    ControllerType CurrentType() const { return controllers.Tracking.CurrentType(); }
    Engine::Event<>& OnTrackGain() { return controllers.Tracking.onTrackGain; }
    Engine::Event<>& OnTrackLost() { return controllers.Tracking.onTrackLost; }
    Engine::Event<ControllerType>& OnControllerTypeChange() { return controllers.Tracking.OnTypeChange; }
    Engine::Event<float>& OnRendererFadeChange() { return controllers.Renderer.OnFadeChange; }
    Engine::Event<bool>& OnRendererStateChange() { return controllers.Renderer.OnStateChange; }

    // The synthesised palm bone while the hand is a tracked hand, else controllerPalm (either may be
    // missing: null).
    Engine::Transform* Palm() const;
    // World position of Palm(); the hand object's own position when there is no palm.
    Engine::Vector3 HandPosition() const;
    // World rotation of handPalmRotation while a tracked hand, else of controllerPalm (the hand
    // object's own rotation when that transform is missing).
    Engine::Quaternion HandPalmRotation() const;
    // World rotation of handRotation while a tracked hand, else of controllerPalm (likewise).
    Engine::Quaternion HandLookAtRotation() const;
    HandVisibilityState CurrentVisibilityState() const { return controllers.Visibility.currentState(); }

    // Plays the hand's particle system first when playParticles and it has one.
    void SetVisibility(HandVisibilityState state, bool playParticles);
    void ToggleColliders(bool state);
    // Whether the hand may point and interact; returns the previous setting.
    bool ToggleInteractivity(bool state);

    // From the hand's movement component (0 / zero without one).
    float CurrentFrameSpeed() const;
    float HandPositionsSpeed() const;
    Engine::Vector3 GetPreviousHandPosition() const;
    Engine::Vector3 GetPreviousHandPosition(float timeDiferrence) const;
    Engine::Vector3 GetAverageDirection(float timeDiferrence) const;

    AllControllers controllers;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    template <class V>
    void Visit(V& v) {
        v("handType", handType);
        v("touchMesh", touchMesh);
        v("touchCapsulesParent", touchCapsulesParent);
        v("handRotation", handRotation);
        v("handPalmRotation", handPalmRotation);
        v("controllerPalm", controllerPalm);
        v("particlesControllerExternalRef", particlesControllerExternalRef);
        v("visibilityConfig", visibilityConfig);
        v("interactionConfig", interactionConfig);
        v("interactionExternalRef", interactionExternalRef);
        v("pointerReferences", pointerReferences);
        v("pointerConfig", pointerConfig);
        v("guiConfig", guiConfig);
    }

private:
    static inline Engine::Ref<HandController> left;
    static inline Engine::Ref<HandController> right;

    Engine::Routine StartUp();
    bool RuntimeReady() const;
    Engine::Quaternion RotationOf(const Engine::Transform* handSource) const;

    bool isInitialized_ = false;
    Engine::Ref<Engine::TrackedHand> runtimeHand_;
    Engine::Ref<Engine::HandSkeleton> skeleton_;
    Engine::Ref<Engine::HandMesh> mesh_;
    Engine::Ref<Engine::HandMeshDrawing> meshDrawing_;
    Engine::Ref<Engine::SkinnedMeshRenderer> handMeshRenderer_;
    Engine::Ref<HandMovementController> movementController;
};

}  // namespace Velmora
