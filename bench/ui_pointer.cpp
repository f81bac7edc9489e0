// A frame of the viewer's two hand controllers pointing at a curved menu panel of 20 buttons (a
// scroll view whose row lays them out, each button an image, a label and a hover sizer): both
// hands cast their rays, the dominant one feeds the panels' pointer module, which finds the
// button under it, and the hovered button grows. The hands sweep across the row so the hovered
// button changes every few frames. The same hands pointing with no panel give the hands' own
// share, so the difference is the pointing and the panel's work. Allocations are counted through
// a replaced global operator new: a warm frame allocates nothing, and the benchmark reports an
// error when one does.
#include <benchmark/benchmark.h>

#include "CountingAllocator.h"

#include <cmath>
#include <memory>

#include "input/HandController.h"
#include "input/HandMovementController.h"
#include "input/HeadsetInputUpdater.h"
#include "input/MyXRInput.h"
#include "input/TemporalXRInputUpdater.h"
#include "platform/devices/InputDevices.h"
#include "platform/headset/HandMesh.h"
#include "platform/headset/HandMeshDrawing.h"
#include "platform/headset/HandSkeleton.h"
#include "platform/headset/HeadsetRuntime.h"
#include "platform/headset/TrackedHand.h"
#include "platform/headset/TrackedPoseDriver.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/scene/World.h"
#include "tests/ui/CurvedMenu.h"
#include "ui/CurvedPanelHandler.h"

namespace {

using namespace Engine;
using Velmora::Hand;

struct PointingWorld {
    HeadsetRuntimeScope headset;
    InputDevicesScope devices;
    World world;
    std::unique_ptr<UiTesting::CurvedMenu> menu;
    Velmora::HandController* hands[2] = {};
    int frame = 0;
    long hoverChanges = 0;
    GameObject* lastHovered = nullptr;

    explicit PointingWorld(bool withMenu) {
        Velmora::XRInput::MyXRInput::Reset();
        world.CreateScene("Menu");
        headset.Runtime().SetControllers(Controller::BothControllers, Controller::BothControllers);
        GameObject* rig = world.CreateGameObject("Rig");
        GameObject* input = world.CreateGameObject("XRInput", nullptr, rig->GetTransform());
        input->AddComponent<Velmora::XRInput::HeadsetInputUpdater>();
        input->AddComponent<Velmora::XRInput::TemporalXRInputUpdater>();
        hands[0] = MakeHand(rig, Hand::Left);
        hands[1] = MakeHand(rig, Hand::Right);
        if (withMenu) menu = std::make_unique<UiTesting::CurvedMenu>(world, 20);
        Aim();
        for (int i = 0; i < 3; ++i) world.Step();
        for (auto* h : hands) h->ToggleInteractivity(true);
        // The right trigger goes down once: the right hand drives the panel.
        headset.Runtime().SetFloat(TrackedNode::RightHand, FloatFeature::Trigger, 1.0f);
        world.Step();
        headset.Runtime().SetFloat(TrackedNode::RightHand, FloatFeature::Trigger, 0.0f);
        for (int i = 0; i < 240; ++i) Frame();  // warm: every button hovered and grown at least once
    }

    Velmora::HandController* MakeHand(GameObject* rig, Hand hand) {
        const Handedness side = Velmora::ToHandedness(hand);
        GameObject* go =
            world.CreateGameObject(hand == Hand::Left ? "LeftHand" : "RightHand", nullptr, rig->GetTransform());
        go->SetActive(false);
        go->AddComponent<TrackedPoseDriver>()->node = NodeOf(side);
        go->AddComponent<TrackedHand>()->hand = side;
        go->AddComponent<HandSkeleton>()->hand = side;
        go->AddComponent<HandMesh>()->hand = side;
        go->AddComponent<HandMeshDrawing>();
        go->AddComponent<SkinnedMeshRenderer>()->SetEnabled(false);
        auto* movement = go->AddComponent<Velmora::HandMovementController>();
        auto* controller = go->AddComponent<Velmora::HandController>();
        GameObject* model = world.CreateGameObject("ControllerModel", nullptr, go->GetTransform());
        auto* touch = model->AddComponent<SkinnedMeshRenderer>();
        touch->SetEnabled(false);
        GameObject* colliders = world.CreateGameObject("Colliders", nullptr, model->GetTransform());
        colliders->SetLayer(9);
        auto* capsule = colliders->AddComponent<CapsuleCollider>();
        capsule->radius = 0.035f;
        capsule->height = 0.14f;
        controller->handType = hand;
        controller->touchMesh = touch;
        controller->touchCapsulesParent = colliders->GetTransform();
        controller->interactionConfig.layer = LayerMask::Everything().Without(9);
        auto* handler = go->AddComponent<Velmora::CurvedPanelHandler>();
        handler->hand = hand;
        controller->interactionExternalRef.uiHandler = handler;
        movement->runtimeHand = go->GetComponent<TrackedHand>();
        movement->handController = controller;
        go->SetActive(true);
        return controller;
    }

    // Both hands sweep slowly across the panel, a second per way.
    void Aim() {
        const float phase = static_cast<float>(frame % 144) / 72.0f;
        const float swing = (phase < 1.0f ? phase : 2.0f - phase) * 1.0f - 0.5f;  // −0.5 .. 0.5 rad
        for (int i = 0; i < 2; ++i) {
            const Vector3 from(i == 0 ? -0.2f : 0.2f, 1.0f, 0.3f);
            headset.Runtime().SetNodePose(i == 0 ? TrackedNode::LeftHand : TrackedNode::RightHand,
                                          {from, Quaternion::LookRotation({std::sin(swing), 0.12f, std::cos(swing)})});
        }
    }

    void Frame() {
        ++frame;
        Aim();
        world.Step();
        if (menu) {
            GameObject* hovered = menu->module->Hovered();
            if (hovered != lastHovered) ++hoverChanges;
            lastHovered = hovered;
        }
    }
};

void Run(benchmark::State& state, bool withMenu) {
    PointingWorld w(withMenu);
    const long changesBefore = w.hoverChanges;
    const long before = gAllocations.load();
    for (auto _ : state) w.Frame();
    const long allocs = gAllocations.load() - before;
    const double frames = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] = benchmark::Counter(static_cast<double>(allocs) / frames);
    if (withMenu) {
        state.counters["hover_changes"] = benchmark::Counter(static_cast<double>(w.hoverChanges - changesBefore));
        if (w.hoverChanges == changesBefore && frames >= 144) state.SkipWithError("the pointer hovered no button");
    }
    if (allocs > 0) state.SkipWithError("a warm frame of pointing allocated");
}

void BM_BothHandsPointingAtACurvedPanelOf20Buttons(benchmark::State& state) { Run(state, true); }
void BM_SameHandsPointingWithoutAPanel(benchmark::State& state) { Run(state, false); }

}  // namespace

BENCHMARK(BM_BothHandsPointingAtACurvedPanelOf20Buttons)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SameHandsPointingWithoutAPanel)->Unit(benchmark::kMicrosecond);
