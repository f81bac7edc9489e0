// The viewer's rig as the moments' benchmarks build it: the headset's input updaters under a rig
// object, and each hand as the boot rig holds it (the headset's hand components, the hand's mesh
// renderer, movement, the HandController, a controller model with its touch renderer), with the
// parts a moment reads switched on by the caller.
#pragma once

#include "input/HandController.h"
#include "input/HandMovementController.h"
#include "input/HandSpeedProxy.h"
#include "input/HeadsetInputUpdater.h"
#include "input/TemporalXRInputUpdater.h"
#include "platform/headset/HandMesh.h"
#include "platform/headset/HandMeshDrawing.h"
#include "platform/headset/HandSkeleton.h"
#include "platform/headset/TrackedHand.h"
#include "platform/headset/TrackedPoseDriver.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/scene/World.h"

namespace BenchHands {

struct HandParts {
    bool touchCapsule = true;     // a capsule collider under the controller model (touches, drums)
    bool speedProxy = false;      // a HandSpeedProxy on that capsule's object
    bool controllerPalm = false;  // the controller model's palm point
};

// "Rig" with the headset's input updaters below it.
inline Engine::GameObject* MakeInputRig(Engine::World& world) {
    Engine::GameObject* rig = world.CreateGameObject("Rig");
    Engine::GameObject* input = world.CreateGameObject("XRInput", nullptr, rig->GetTransform());
    input->AddComponent<Velmora::XRInput::HeadsetInputUpdater>();
    input->AddComponent<Velmora::XRInput::TemporalXRInputUpdater>();
    return rig;
}

inline Velmora::HandController* MakeHand(Engine::World& world, Engine::GameObject* rig, Velmora::Hand hand,
                                         const HandParts& parts = {}) {
    const Engine::Handedness side = Velmora::ToHandedness(hand);
    Engine::GameObject* go =
        world.CreateGameObject(hand == Velmora::Hand::Left ? "LeftHand" : "RightHand", nullptr, rig->GetTransform());
    go->SetActive(false);  // fields first, creation calls when it is activated
    go->AddComponent<Engine::TrackedPoseDriver>()->node = Engine::NodeOf(side);
    auto* tracked = go->AddComponent<Engine::TrackedHand>();
    tracked->hand = side;
    go->AddComponent<Engine::HandSkeleton>()->hand = side;
    go->AddComponent<Engine::HandMesh>()->hand = side;
    go->AddComponent<Engine::HandMeshDrawing>();
    go->AddComponent<Engine::SkinnedMeshRenderer>()->SetEnabled(false);
    auto* movement = go->AddComponent<Velmora::HandMovementController>();
    auto* controller = go->AddComponent<Velmora::HandController>();
    Engine::GameObject* model = world.CreateGameObject("ControllerModel", nullptr, go->GetTransform());
    auto* touch = model->AddComponent<Engine::SkinnedMeshRenderer>();
    touch->SetEnabled(false);
    if (parts.touchCapsule) {
        Engine::GameObject* colliders = world.CreateGameObject("Colliders", nullptr, model->GetTransform());
        auto* capsule = colliders->AddComponent<Engine::CapsuleCollider>();
        capsule->radius = 0.035f;
        capsule->height = 0.14f;
        capsule->direction = Engine::CapsuleCollider::Z_AXIS;
        if (parts.speedProxy) colliders->AddComponent<Velmora::HandSpeedProxy>()->handType = hand;
        controller->touchCapsulesParent = colliders->GetTransform();
    }
    if (parts.controllerPalm)
        controller->controllerPalm =
            world.CreateGameObject("ControllerPalm", nullptr, model->GetTransform())->GetTransform();
    controller->handType = hand;
    controller->touchMesh = touch;
    movement->runtimeHand = tracked;
    movement->handController = controller;
    go->SetActive(true);
    return controller;
}

}  // namespace BenchHands
