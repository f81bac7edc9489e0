// A small world with the viewer's two hands built as the rig holds them: on each hand object the
// headset's hand components, the hand's mesh renderer, a movement component and the HandController,
// with a controller model (renderer, colliders, palm) and a particle system below. The headset is
// driven directly through the runtime; frames are 1/64 s (exact in binary) unless a test says so.
#pragma once

#include <array>

#include "app/RunSession.h"
#include "input/HandController.h"
#include "input/HandMovementController.h"
#include "input/HeadsetInputUpdater.h"
#include "input/MyXRInput.h"
#include "input/TemporalXRInputUpdater.h"
#include "platform/headset/HandMesh.h"
#include "platform/headset/HandMeshDrawing.h"
#include "platform/headset/HandSkeleton.h"
#include "platform/headset/HeadsetRuntime.h"
#include "platform/headset/TrackedHand.h"
#include "platform/headset/TrackedPoseDriver.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/scene/World.h"

namespace InputTesting {

// Handles to one hand's objects; nothing here is owned, so a copy stays valid for as long as the
// world keeps the objects. skeleton, mesh and meshDrawing stay null when the rig is built without
// the runtime hand.
struct RigHand {
    Engine::GameObject* object = nullptr;
    Velmora::HandController* controller = nullptr;
    Velmora::HandMovementController* movement = nullptr;
    Engine::TrackedHand* trackedHand = nullptr;
    Engine::HandSkeleton* skeleton = nullptr;
    Engine::HandMesh* mesh = nullptr;
    Engine::HandMeshDrawing* meshDrawing = nullptr;
    Engine::SkinnedMeshRenderer* handRenderer = nullptr;
    Engine::SkinnedMeshRenderer* touchRenderer = nullptr;
    Engine::CapsuleCollider* touchCollider = nullptr;
    Engine::Transform* controllerPalm = nullptr;
    Engine::Transform* palmRotation = nullptr;
    Engine::ParticleSystem* particles = nullptr;
};

struct HandRig {
    // Has to stay ahead of rt and world: they are references into it, and members are initialised
    // in the order of declaration. 64 steps make one second.
    Velmora::App::RunSession session{Velmora::App::RunServices{{}, 1.0 / 64.0, {}}};
    Engine::HeadsetRuntime& rt = session.Headset();
    Engine::World& world = session.World();
    Engine::GameObject* rig = nullptr;
    std::array<RigHand, 2> hands;

    // withRuntimeHand false leaves out the headset's skeleton and mesh (they never become ready).
    explicit HandRig(bool withRuntimeHand = true) {
        world.CreateScene("Rig");
        rig = world.CreateGameObject("Rig");
        Engine::GameObject* input = world.CreateGameObject("XRInput", nullptr, rig->GetTransform());
        // Both updaters are on an active object before the hands exist, so input is already being
        // refreshed in the first frame the hands take part in.
        input->AddComponent<Velmora::XRInput::HeadsetInputUpdater>();
        input->AddComponent<Velmora::XRInput::TemporalXRInputUpdater>();
        // Slot 0 is the left hand and slot 1 the right; Left() and Right() rely on this order.
        hands[0] = MakeHand(Velmora::Hand::Left, withRuntimeHand);
        hands[1] = MakeHand(Velmora::Hand::Right, withRuntimeHand);
    }
    RigHand& Left() { return hands[0]; }
    RigHand& Right() { return hands[1]; }

    // Frames are whole world steps, so an input written to rt beforehand is picked up in the first
    // of them.
    void Steps(int frames) {
        for (int i = 0; i < frames; ++i) world.Step();
    }

    RigHand MakeHand(Velmora::Hand hand, bool withRuntimeHand) {
        const Engine::Handedness side = Velmora::ToHandedness(hand);
        RigHand h;
        h.object = world.CreateGameObject(hand == Velmora::Hand::Left ? "LeftHand" : "RightHand", nullptr,
                                          rig->GetTransform());
        h.object->SetLayer(9);
        h.object->SetActive(false);  // fields first, creation calls when it is activated
        // The driver, the tracked hand, the skeleton and the mesh each have their own field for
        // the side. All are set from the same value, as a mismatch would mix the poses of two
        // hands.
        h.object->AddComponent<Engine::TrackedPoseDriver>()->node = Engine::NodeOf(side);
        h.trackedHand = h.object->AddComponent<Engine::TrackedHand>();
        h.trackedHand->hand = side;
        if (withRuntimeHand) {
            h.skeleton = h.object->AddComponent<Engine::HandSkeleton>();
            h.skeleton->hand = side;
            h.mesh = h.object->AddComponent<Engine::HandMesh>();
            h.mesh->hand = side;
            h.meshDrawing = h.object->AddComponent<Engine::HandMeshDrawing>();
        }
        h.handRenderer = h.object->AddComponent<Engine::SkinnedMeshRenderer>();
        // Both renderers start off, so a test that finds one enabled knows that something has
        // switched it on since.
        h.handRenderer->SetEnabled(false);
        h.movement = h.object->AddComponent<Velmora::HandMovementController>();
        h.controller = h.object->AddComponent<Velmora::HandController>();

        Engine::GameObject* model = world.CreateGameObject("ControllerModel", nullptr, h.object->GetTransform());
        h.touchRenderer = model->AddComponent<Engine::SkinnedMeshRenderer>();
        h.touchRenderer->SetEnabled(false);
        Engine::GameObject* colliders = world.CreateGameObject("Colliders", nullptr, model->GetTransform());
        h.touchCollider = colliders->AddComponent<Engine::CapsuleCollider>();
        h.controllerPalm = world.CreateGameObject("ControllerPalm", nullptr, model->GetTransform())->GetTransform();
        // The same local offset and turn are used for both hands; nothing is mirrored for the left
        // one.
        h.controllerPalm->SetLocalPosition({0.0f, -0.03f, 0.02f});
        h.controllerPalm->SetLocalRotation(Engine::Quaternion::Euler(0, 0, 90));
        // Serves two fields at once: handRotation and handPalmRotation below both get this
        // transform.
        h.palmRotation = world.CreateGameObject("HandPalmRotation", nullptr, h.object->GetTransform())->GetTransform();
        h.palmRotation->SetLocalRotation(Engine::Quaternion::Euler(90, 0, 0));
        h.particles = world.CreateGameObject("HandParticles", nullptr, h.object->GetTransform())
                          ->AddComponent<Engine::ParticleSystem>();
        // Set while the hand is still inactive, so that activating it does not start the
        // particles.
        h.particles->main.playOnAwake = false;

        Velmora::HandController& c = *h.controller;
        c.handType = hand;
        c.touchMesh = h.touchRenderer;
        c.touchCapsulesParent = colliders->GetTransform();
        c.handRotation = h.palmRotation;
        c.handPalmRotation = h.palmRotation;
        c.controllerPalm = h.controllerPalm;
        c.particlesControllerExternalRef.handParticles = h.particles;
        h.movement->runtimeHand = h.trackedHand;
        h.movement->handController = h.controller;
        // Has to come last: activation runs the creation calls, which then find the fields above
        // filled in. A field assigned after this would be missed by code that reads it at
        // creation.
        h.object->SetActive(true);
        return h;
    }
};

}  // namespace InputTesting
