/*
 * Drives the hand's pointer in a simulated world and checks who hears about it: poses and trigger
 * or pinch values go into the headset runtime, frames are stepped, and then a log, the interaction
 * state or the renderers are read. The Target objects write the calls they receive, apart from
 * Drag, to one shared log, so the order of entries across objects can be compared. An input set on
 * the runtime needs a step before its effect can be checked. The last two tests hook pointer and
 * icon objects into the rig's right hand and look at what is drawn.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/HandGUIController.h"
#include "input/HandPointerLine.h"
#include "input/IDraggable.h"
#include "input/IHoverable.h"
#include "input/IInteractable.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "tests/input/HandRig.h"

using namespace Velmora;
using Engine::TrackedNode;
using Engine::Vector3;

namespace {

// A pointable thing that logs what it hears as "<object>:<call>".
class Target final : public Engine::Component, public IHoverable, public IInteractable, public IDraggable {
public:
    // Not owned; points at the fixture's log and is dereferenced without a check, so it has to be
    // set before the first step can deliver a call.
    std::vector<std::string>* log = nullptr;
    bool acceptDrag = true;
    int dragFramesLeft = 1000;  // Drag returns false once these are used up
    void Add(const std::string& what) { log->push_back(GetGameObject()->GetName() + ":" + what); }
    void OnHover() override { Add("hover"); }
    void OnUnhover() override { Add("unhover"); }
    void Interact() override { Add("interact"); }
    // The comma expression logs first and then returns acceptDrag, so a refused offer leaves an
    // entry too.
    bool DragStart(const Vector3&) override { return Add(acceptDrag ? "dragStart" : "dragRefused"), acceptDrag; }
    // Kept out of the log, which would otherwise gain an entry per held frame. The count drops
    // before the test: from 2 it goes 1, 0, -1, so two calls return true and the third false.
    bool Drag(const Engine::Ray&) override { return --dragFramesLeft >= 0; }
    void Release() override { Add("release"); }
};

struct HandPointerTest : InputTesting::HandRig, ::testing::Test {
    std::vector<std::string> log;
    HandController& right = *Right().controller;

    HandPointerTest() {
        rt.SetControllers(Engine::Controller::BothControllers, Engine::Controller::BothControllers);
        AimRight({0, 1, 0}, {0, 1, 5});
        // The hands' own colliders are on a layer the pointer leaves out, as in the rig.
        for (auto& h : hands) h.touchCollider->GetGameObject()->SetLayer(9);
        // Layer 9 has to match the one set just above; with it left in the mask the ray could hit
        // the hand's own collider near its start.
        right.interactionConfig.layer = Engine::LayerMask::Everything().Without(9);
        Steps(2);
        right.ToggleInteractivity(true);
    }
    // Only stores the pose, which the hand takes up in the next step. The direction is to - from,
    // so the two points must differ.
    void AimRight(const Vector3& from, const Vector3& to) {
        rt.SetNodePose(TrackedNode::RightHand, {from, Engine::Quaternion::LookRotation(to - from)});
    }
    void Trigger(float value) { rt.SetFloat(TrackedNode::RightHand, Engine::FloatFeature::Trigger, value); }
    // A 1 m box at (0, 1, z) with a Target on the given object (its own, or a parent's).
    Target* Box(const std::string& name, float z, bool targetOnParent = false) {
        // The box is centred at z, so the face towards the hand is at z - 0.5: a box at 2 is hit
        // at 1.5. With targetOnParent the collider sits on a child at the same place, while the
        // Target stays on the parent.
        Engine::GameObject* o = world.CreateGameObject(name);
        o->GetTransform()->SetPosition({0, 1, z});
        Engine::GameObject* collider = o;
        if (targetOnParent) collider = world.CreateGameObject(name + "Collider", nullptr, o->GetTransform());
        collider->AddComponent<Engine::BoxCollider>();
        auto* t = o->AddComponent<Target>();
        t->log = &log;
        return t;
    }
    const HandInteractionController& Interaction() { return right.controllers.Interaction; }
};

TEST_F(HandPointerTest, OnlyTheNearerOfTwoButtonsIsHoveredAndAClickPressesIt) {
    Box("Far", 4.0f);
    Box("Near", 2.0f);
    Steps(1);
    ASSERT_TRUE(Interaction().HasHit());
    // The far box is still among the hits; lying behind another one only costs it the hover and
    // the click.
    ASSERT_EQ(Interaction().RaycastsHit().size(), 2u);
    EXPECT_NEAR(Interaction().ClosestRaycastHit().point.z, 1.5f, 1e-4);
    EXPECT_EQ(log, (std::vector<std::string>{"Near:hover"}));

    // A click (pressed a frame, let go) presses; a press held half a second does not.
    Trigger(1.0f);
    Steps(1);
    Trigger(0.0f);
    Steps(1);
    Trigger(1.0f);
    // 32 frames of 1/64 s are 0.5 s, too long for a click, while the single frame above is about
    // 0.016 s.
    Steps(32);
    Trigger(0.0f);
    Steps(1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "Near:interact"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "Far:interact"), 0);

    // Switching pointing off ends the hover and casts nothing.
    log.clear();
    right.ToggleInteractivity(false);
    Steps(1);
    EXPECT_EQ(log, (std::vector<std::string>{"Near:unhover"}));
    EXPECT_FALSE(Interaction().HasHit());
}

TEST_F(HandPointerTest, AContractOnTheParentOfTheHitColliderIsNotUsed) {
    Box("Parent", 2.0f, true);
    Steps(1);
    ASSERT_TRUE(Interaction().HasHit());
    Trigger(1.0f);
    Steps(1);
    Trigger(0.0f);
    Steps(1);
    // An empty log rules out hover, drag offer and click in one check, though the collider itself
    // was hit.
    EXPECT_TRUE(log.empty());
}

TEST_F(HandPointerTest, DragsAreOfferedOnPressAndEndByReleaseOrByRefusal) {
    Target* box = Box("Box", 2.0f);
    Steps(1);
    log.clear();
    // Accepted: dragged while held, even after pointing is switched off, released when let go.
    Trigger(1.0f);
    Steps(1);
    EXPECT_EQ(Interaction().DraggedObject(), box);
    right.ToggleInteractivity(false);
    Steps(3);
    EXPECT_EQ(Interaction().DraggedObject(), box);
    Trigger(0.0f);
    Steps(1);
    // The trigger was down for four frames, 4/64 s, which is short enough for a click, yet there
    // is no interact entry for a box that was dragged and is no longer hovered.
    EXPECT_EQ(log, (std::vector<std::string>{"Box:dragStart", "Box:unhover", "Box:release"}));
    right.ToggleInteractivity(true);

    struct Case {
        const char* what;
        bool accept;
        int dragFrames;
        std::vector<std::string> expected;
    };
    // With 2 drag frames the third Drag call returns false and ends the drag. The single dragStart
    // expected also shows that a trigger still held is not taken as a new press.
    const std::vector<Case> cases = {
        {"refused at the start", false, 1000, {"Box:dragRefused"}},
        {"dropped by Drag, without a release", true, 2, {"Box:dragStart"}},
    };
    for (const Case& c : cases) {
        // Lets the pointer settle on the box again, so that a hover caused by the earlier toggle
        // falls before the clear.
        Steps(1);
        log.clear();
        box->acceptDrag = c.accept;
        box->dragFramesLeft = c.dragFrames;
        Trigger(1.0f);
        Steps(32);  // held, so no click
        EXPECT_EQ(Interaction().DraggedObject(), nullptr) << c.what;
        Trigger(0.0f);
        Steps(1);
        EXPECT_EQ(log, c.expected) << c.what;
    }
}

TEST_F(HandPointerTest, AControllerDrawsAClampedLineAndADotOnWhatItHits) {
    // The pointer pieces, as the rig holds them.
    Engine::GameObject* lineObject = world.CreateGameObject("TouchLine");
    lineObject->AddComponent<Engine::LineRenderer>();
    auto* line = lineObject->AddComponent<HandPointerLineTouch>();
    Engine::GameObject* arrowObject = world.CreateGameObject("HandArrow");
    auto* arrowPart =
        world.CreateGameObject("Part", nullptr, arrowObject->GetTransform())->AddComponent<Engine::MeshRenderer>();
    auto* arrow = arrowObject->AddComponent<HandPointerLineHand>();
    auto* dot = world.CreateGameObject("Dot")->AddComponent<Engine::MeshRenderer>();
    auto* centre = world.CreateGameObject("DotCentre")->AddComponent<Engine::MeshRenderer>();
    EXPECT_FALSE(lineObject->GetComponent<Engine::LineRenderer>()->IsEnabled()) << "lines start hidden";
    EXPECT_FALSE(arrowPart->IsEnabled());
    HandPointerController::ExternalRef refs;
    refs.pointerDot = dot;
    refs.pointerDotCenter = centre;
    refs.pointerLineHand = arrow;
    refs.pointerLineTouch = line;
    right.controllers.Pointer.Initialize(right.controllers, refs, {}, &right.Input());

    Box("Panel", 3.5f);  // its front face 3 m from the hand
    // 0.4 is under the 0.5 at which the centre dot appears, and also under the 0.9 a press needs,
    // so only the drawing is tested here.
    Trigger(0.4f);
    Steps(1);
    EXPECT_TRUE(lineObject->GetComponent<Engine::LineRenderer>()->IsEnabled());
    EXPECT_FALSE(arrowPart->IsEnabled());
    EXPECT_FLOAT_EQ(lineObject->GetTransform()->LocalScale().z, 1.0f) << "3 m clamps to 1";
    EXPECT_TRUE(dot->IsEnabled());
    EXPECT_NEAR((dot->GetTransform()->Position() - Vector3(0, 1, 3)).Magnitude(), 0.0f, 1e-4);
    EXPECT_FALSE(centre->IsEnabled()) << "below the controller's 0.5";
    // Exactly 0.5 is enough: the bound is inclusive.
    Trigger(0.5f);
    Steps(1);
    EXPECT_TRUE(centre->IsEnabled());

    AimRight({0, 1, 0}, {0, 5, 0});  // at the sky
    Steps(1);
    // Without a hit the line keeps its full length of 1; only the dots need a hit.
    EXPECT_FLOAT_EQ(lineObject->GetTransform()->LocalScale().z, 1.0f);
    EXPECT_FALSE(dot->IsEnabled());
    EXPECT_FALSE(centre->IsEnabled());
    right.ToggleInteractivity(false);
    Steps(1);
    EXPECT_FALSE(lineObject->GetComponent<Engine::LineRenderer>()->IsEnabled());

    // Short lines are as long as the hit is far.
    right.ToggleInteractivity(true);
    AimRight({0, 1, 2.6f}, {0, 1, 5});
    // From z 2.6 to the panel's face at 3.5 - 0.5 = 3 there are 0.4 m, below the clamp, so the
    // scale is the distance itself.
    Steps(1);
    EXPECT_NEAR(lineObject->GetTransform()->LocalScale().z, 0.4f, 1e-4);
}

TEST_F(HandPointerTest, OnlyTheHighestPriorityPinchShowsItsIcon) {
    auto* camera = world.CreateGameObject("Camera")->AddComponent<Engine::Camera>();
    camera->GetGameObject()->SetTag(Engine::Camera::MAIN_CAMERA_TAG);
    Engine::GameObject* iconTemplate = world.CreateGameObject("IconTemplate");
    auto* templateRenderer = iconTemplate->AddComponent<Engine::MeshRenderer>();
    rt.SetControllers(Engine::Controller::BothHands, Engine::Controller::BothHands);
    Steps(2);
    HandGUIController::Config config;
    config.indexPinchIconTemplate = config.middlePinchIconTemplate = config.ringPinchIconTemplate =
        config.pinkyPinchIconTemplate = templateRenderer;
    config.showIndexPinch = config.showMiddlePinch = config.showRingPinch = config.showPinkyPinch = true;
    HandGUIController& gui = right.controllers.GUI;
    gui.Initialize(right.controllers, config, &right.Input());
    for (int f = 1; f <= 4; ++f) ASSERT_NE(gui.Icon(f), nullptr);
    // Look along the palm's up axis so that the palm counts as facing the camera.
    camera->GetTransform()->SetForward(right.controllers.Bones.Palm->Up());

    struct Case {
        bool index, middle, ring, pinky;
        int shown;  // the finger whose icon shows, 0 for none
    };
    const Case cases[] = {
        {false, true, true, false, 2},  {true, true, true, true, 1},     {false, false, true, true, 3},
        {false, false, false, true, 4}, {false, false, false, false, 0},
    };
    for (const Case& c : cases) {
        const bool pinching[4] = {c.index, c.middle, c.ring, c.pinky};
        const Engine::HandFinger fingers[4] = {Engine::HandFinger::Index, Engine::HandFinger::Middle,
                                               Engine::HandFinger::Ring, Engine::HandFinger::Pinky};
        // Each case writes the state of all four fingers, so nothing carries over from the one
        // before.
        for (int i = 0; i < 4; ++i) {
            rt.SetPinch(Engine::Handedness::Right, fingers[i], pinching[i]);
            rt.SetPinchStrength(Engine::Handedness::Right, fingers[i], pinching[i] ? 1.0f : 0.2f);
        }
        Steps(1);
        for (int f = 1; f <= 4; ++f) {
            EXPECT_EQ(gui.Icon(f)->IsEnabled(), f == c.shown) << "finger " << f << " case shown " << c.shown;
            // Checked for hidden icons as well: they keep following their fingertip, 0.02 above
            // it, whether shown or not.
            EXPECT_NEAR((gui.Icon(f)->GetTransform()->Position() - gui.GetFingerTipPosition(f)).y, 0.02f, 1e-5);
        }
    }
    // Palm turned away: nothing shows.
    camera->GetTransform()->SetForward(-right.controllers.Bones.Palm->Up());
    Steps(1);
    for (int f = 1; f <= 4; ++f) EXPECT_FALSE(gui.Icon(f)->IsEnabled());
}

}  // namespace
