/*
 * Drives a curved menu with two simulated hands and checks which one controls the pointer. The
 * fixture gives each hand a CurvedPanelHandler, connects it to that hand's controller and counts
 * the presses of each button. Tests set poses with Aim and triggers with Trigger, and then run
 * Steps so that the change is acted on. A click therefore takes two rounds, one with the trigger
 * down and one with it released.
 */
#include <gtest/gtest.h>

#include "platform/panels/PanelSurface.h"
#include "tests/input/HandRig.h"
#include "tests/ui/CurvedMenu.h"
#include "ui/CurvedPanelHandler.h"

using namespace Velmora;
using Engine::TrackedNode;
using Engine::Vector3;

namespace {

struct HandPanelPointingTest : InputTesting::HandRig, ::testing::Test {
    UiTesting::CurvedMenu menu{world, 20};
    CurvedPanelHandler* handlers[2] = {};
    int presses[20] = {};

    HandPanelPointingTest() {
        rt.SetControllers(Engine::Controller::BothControllers, Engine::Controller::BothControllers);
        for (int i = 0; i < 2; ++i) {
            handlers[i] = hands[i].object->AddComponent<CurvedPanelHandler>();
            handlers[i]->hand = i == 0 ? Hand::Left : Hand::Right;
            hands[i].controller->interactionExternalRef.uiHandler = handlers[i];
        }
        // The index is captured by value, because the callback runs long after the loop variable
        // is gone.
        for (int i = 0; i < 20; ++i) menu.buttons[i]->OnTurnOn.Subscribe([this, i](CustomGUIButton*) { ++presses[i]; });
        Steps(2);
        for (auto& h : hands) h.controller->ToggleInteractivity(true);
    }
    // Points a hand from its place at a button's centre on the bent panel.
    void Aim(int hand, int button) {
        // The hands sit 0.2 m to either side, below the panel's centre and in front of it, so
        // their rays to the same button differ.
        const Vector3 from = hand == 0 ? Vector3(-0.2f, 1.0f, 0.3f) : Vector3(0.2f, 1.0f, 0.3f);
        const Vector3 at = Engine::PanelSurface::ElementCentre(
            *menu.buttons[button]->GetGameObject()->GetComponent<Engine::RectTransform>());
        rt.SetNodePose(hand == 0 ? TrackedNode::LeftHand : TrackedNode::RightHand,
                       {from, Engine::Quaternion::LookRotation(at - from)});
    }
    void Trigger(int hand, float value) {
        rt.SetFloat(hand == 0 ? TrackedNode::LeftHand : TrackedNode::RightHand, Engine::FloatFeature::Trigger, value);
    }
    // The name "none" stands for a null hover, which keeps failure messages readable.
    std::string Hovered() { return menu.module->Hovered() ? menu.module->Hovered()->GetName() : "none"; }
};

TEST_F(HandPanelPointingTest, TheHandWhoseTriggerWentDownLastDrivesTheCurvedPanel) {
    Aim(0, 2);
    Aim(1, 6);
    Steps(1);
    EXPECT_EQ(Hovered(), "none") << "no hand has pressed yet";

    Trigger(0, 1.0f);  // the left trigger goes down: left dominant
    Steps(1);
    Trigger(0, 0.0f);
    Steps(1);
    EXPECT_EQ(CurvedPanelHandler::DominantHandler(), handlers[0]);
    EXPECT_EQ(presses[2], 1) << "the left click pressed the button it points at";
    EXPECT_EQ(Hovered(), "Button_2");
    // The right hand moves while the left is dominant, so a hover on Button_8 here would mean that
    // aiming alone takes over the panel.
    Aim(1, 8);
    Steps(1);
    EXPECT_EQ(Hovered(), "Button_2") << "the right hand does not reach the panel";

    Trigger(1, 1.0f);
    Steps(1);
    Trigger(1, 0.0f);
    Steps(1);
    EXPECT_EQ(CurvedPanelHandler::DominantHandler(), handlers[1]);
    EXPECT_EQ(Hovered(), "Button_8");
    EXPECT_EQ(presses[8], 1);
    // The right hand pointed at button 6 only before its trigger went down, so that button must
    // not count a press.
    EXPECT_EQ(presses[6], 0);

    // The hovered button grows, and the row makes room for it.
    const float before = Engine::PanelSurface::PanelRect(
                             *menu.canvas, *menu.buttons[9]->GetGameObject()->GetComponent<Engine::RectTransform>())
                             .XMin();
    // Gives the hover sizer time to widen button 8 from its 200 units, which pushes the left edge
    // of button 9 to the right.
    Steps(20);
    EXPECT_GT(menu.buttons[8]->GetGameObject()->GetComponent<Engine::RectTransform>()->GetSize().x, 220.0f);
    EXPECT_GT(Engine::PanelSurface::PanelRect(*menu.canvas,
                                              *menu.buttons[9]->GetGameObject()->GetComponent<Engine::RectTransform>())
                  .XMin(),
              before + 10.0f);
}

TEST_F(HandPanelPointingTest, DraggingAlongTheCurvedPanelScrollsTheRow) {
    Aim(1, 3);
    Trigger(1, 1.0f);
    Steps(2);
    // Read after the trigger is down, so the later comparison measures the sweep and not the
    // pressing. Twenty buttons of 200 units with 19 gaps of 20 need 4380 units in a view of 2400,
    // which leaves room to scroll.
    const float start = menu.scroll->GetNormalizedPosition().x;
    // Sweep the ray left across the panel while the trigger is held.
    for (int i = 0; i < 10; ++i) {
        const Vector3 from(0.2f, 1.0f, 0.3f);
        // The angle runs from -0.05 to -0.5 radians in ten steps. Its sine is negative, which
        // turns the ray to the left, while the constant 0.12 keeps it tilted slightly upward.
        const float angle = -0.05f * static_cast<float>(i + 1);
        rt.SetNodePose(TrackedNode::RightHand,
                       {from, Engine::Quaternion::LookRotation(Vector3(std::sin(angle), 0.12f, std::cos(angle)))});
        Steps(1);
    }
    EXPECT_TRUE(menu.scroll->IsDragging());
    Trigger(1, 0.0f);
    Steps(1);
    EXPECT_FALSE(menu.scroll->IsDragging());
    EXPECT_GT(menu.scroll->GetNormalizedPosition().x, start + 0.1f)
        << "the row follows the pointer left, showing later buttons";
    EXPECT_EQ(presses[3], 0) << "a drag is not a press";
}

}  // namespace
