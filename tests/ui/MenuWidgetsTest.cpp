/*
 * Tests the menu's buttons and button panel, the scroll elements that grow under a pointer, the
 * ways of moving a scroll view, and the choice of the hand that points at a panel. Most tests
 * build their widgets in the fixture's own world and call them directly, as a pointer would; the
 * stick test uses the hand rig instead, because it needs simulated controllers. Button presses are
 * followed through one shared event list, which shows the order between several buttons as well as
 * the presses themselves. Where timing matters, a test either passes its own time step to the
 * widget or steps the world until the movement ends.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/panels/Canvas.h"
#include "platform/panels/Image.h"
#include "platform/panels/PointerInputModule.h"
#include "platform/panels/RectTransform.h"
#include "platform/panels/ScrollRect.h"
#include "platform/panels/Text.h"
#include "platform/scene/World.h"
#include "tests/input/HandRig.h"
#include "ui/ContentScroller.h"
#include "ui/CurvedPanelHandler.h"
#include "ui/CustomGUIButton.h"
#include "ui/CustomGUIButtonPanel.h"
#include "ui/DraggableScrollRectItem.h"
#include "ui/ScrollRectContetSizer.h"
#include "ui/ScrollRectController.h"

using namespace Velmora;
using Engine::Color;

namespace {

// Grey is the resting colour a button has without being given one, as Button() never sets it. Blue
// and gold are what Button() assigns for hovering and for a toggle that is on.
const Color GREY{0.5f, 0.5f, 0.5f, 1.0f};
const Color BLUE{0, 0, 1, 1};
const Color GOLD{1, 0.8f, 0, 1};

struct WidgetsTest : ::testing::Test {
    Engine::World world;
    std::vector<std::string> events;
    WidgetsTest() { world.CreateScene("Menu"); }

    // Builds a button with one image and a child label, wired up while inactive so that its fields
    // are in place before its creation code runs. A toggle stays on once pressed; a plain button
    // does not.
    CustomGUIButton* Button(const std::string& name, bool toggle) {
        Engine::GameObject* o = world.CreateGameObject(name);
        o->SetActive(false);
        auto* image = o->AddComponent<Engine::Image>();
        auto* label = world.CreateGameObject("Label", nullptr, o->GetTransform())->AddComponent<Engine::Text>();
        auto* b = o->AddComponent<CustomGUIButton>();
        b->imageUIs = {image};
        b->textUI = label;
        b->staysPressed = toggle;
        b->selectedColor = BLUE;
        b->activeColor = GOLD;
        // The name is captured by copy, because the argument is often a temporary string that is
        // gone long before the button is pressed.
        b->OnTurnOn.Subscribe([this, name](CustomGUIButton*) { events.push_back(name + " on"); });
        b->OnTurnOff.Subscribe([this, name](CustomGUIButton*) { events.push_back(name + " off"); });
        o->SetActive(true);
        return b;
    }
    // Looks at the first image only, so it must not be called once that image has been destroyed.
    static Color ColorOf(const CustomGUIButton* b) { return b->imageUIs[0]->color; }
};

// Follows one plain button and one toggle through the same calls. For a toggle that is on, the
// active colour wins over hovering; a plain button drops back to grey after a press, even though
// it was still hovered.
TEST_F(WidgetsTest, ButtonsColourWithHoverAndStateAndToggleStaysOn) {
    CustomGUIButton* plain = Button("Plain", false);
    CustomGUIButton* toggle = Button("Toggle", true);
    plain->OnValidate();
    EXPECT_EQ(ColorOf(plain), GREY);
    plain->OnHover();
    EXPECT_EQ(ColorOf(plain), BLUE);
    EXPECT_EQ(plain->textUI->color, BLUE) << "the label is tinted too";
    plain->Interact();
    plain->Interact();
    EXPECT_EQ(events, (std::vector<std::string>{"Plain on", "Plain on"})) << "a plain button presses every time";
    EXPECT_EQ(ColorOf(plain), GREY);

    toggle->Interact();
    toggle->Interact();
    // Two presses of the plain button and one of the toggle; the toggle's second press adds
    // nothing.
    EXPECT_EQ(events.size(), 3u) << "a toggle that is on ignores presses";
    EXPECT_EQ(ColorOf(toggle), GOLD);
    toggle->OnHover();
    EXPECT_EQ(ColorOf(toggle), GOLD);
    toggle->OnUnhover();
    EXPECT_EQ(ColorOf(toggle), GOLD);
    // Switching off from code raises the off event as well, which the check on the last event
    // further down relies on.
    toggle->ChangeState(false);
    EXPECT_EQ(ColorOf(toggle), GREY);

    // Disabled: presses ignored and the colour stays as it is.
    plain->DisableInteraction();
    plain->OnHover();
    plain->Interact();
    EXPECT_EQ(ColorOf(plain), GREY);
    // The newest event is still the toggle's, so the press on the disabled button was not
    // announced.
    EXPECT_EQ(events.back(), "Toggle off");
    plain->EnableInteraction();
    plain->OnHover();
    EXPECT_EQ(ColorOf(plain), BLUE);
    // A destroyed image is skipped.
    world.Destroy(plain->imageUIs[0].Get());
    world.Step();
    // The image list still has its entry for the destroyed image. The colour must get past it and
    // reach the label.
    plain->ChangeColor(GOLD);
    EXPECT_EQ(plain->textUI->color, GOLD);
}

TEST_F(WidgetsTest, APanelKeepsOneButtonOnAndTurnsTheOldOneOffFirst) {
    CustomGUIButton* a = Button("A", true);
    CustomGUIButton* b = Button("B", true);
    Engine::GameObject* o = world.CreateGameObject("Panel");
    o->SetActive(false);
    auto* panel = o->AddComponent<CustomGUIButtonPanel>();
    // The panel is given its buttons while inactive, so they are known when it is created on
    // activation.
    panel->panelButtons = {a, b};
    o->SetActive(true);
    a->Interact();
    EXPECT_EQ(panel->CurrentActiveButton(), a);
    b->Interact();
    // Pressing B reports "B on" before "A off", so a listener hears of the new choice before it
    // hears that the old one was given up.
    EXPECT_EQ(events, (std::vector<std::string>{"A on", "B on", "A off"}));
    EXPECT_EQ(panel->CurrentActiveButton(), b);
    EXPECT_FALSE(a->CurrentState());
    EXPECT_TRUE(b->CurrentState());
}

// The sizer is ticked by hand and the world is never stepped, so the time that passes is exactly
// the sum of the ticks. A change of direction asked for in mid-movement waits until the current
// movement is complete.
TEST_F(WidgetsTest, ASizerFinishesGrowingBeforeItShrinks) {
    Engine::GameObject* o = world.CreateGameObject("Element");
    o->AddComponent<Engine::RectTransform>()->SetSizeDelta({100, 40});
    auto* sizer = o->AddComponent<ScrollRectContetSizer>();
    auto* rect = o->GetComponent<Engine::RectTransform>();
    sizer->Tick(0.1f);
    EXPECT_FLOAT_EQ(rect->GetSize().x, 100.0f) << "never hovered: at rest";

    sizer->ScaleUp();
    sizer->Tick(0.05f);
    sizer->ScaleDown();  // left after 0.05 s
    sizer->Tick(0.05f);
    EXPECT_GT(rect->GetSize().x, 100.0f);
    sizer->Tick(0.05f);
    // The pointer left after one tick, yet the third still reaches full size: 100 x 1.15 = 115 and
    // 40 x 1.15 = 46. The half width delta is half of the added width, 15 / 2 = 7.5.
    EXPECT_NEAR(rect->GetSize().x, 115.0f, 1e-3) << "grew all the way to 1.15";
    EXPECT_NEAR(rect->GetSize().y, 46.0f, 1e-3);
    EXPECT_NEAR(sizer->HalfWidthDelta(), 7.5f, 1e-4);
    sizer->Tick(0.05f);
    EXPECT_LT(rect->GetSize().x, 115.0f) << "then shrinks";
    sizer->ScaleUp();  // hovered while shrinking: finishes shrinking first
    sizer->Tick(0.05f);
    sizer->Tick(0.05f);
    EXPECT_NEAR(rect->GetSize().x, 100.0f, 1e-3);
    sizer->Tick(0.05f);  // turns once the timer is at 0 (rounding may leave one frame at rest)
    sizer->Tick(0.05f);
    EXPECT_GT(rect->GetSize().x, 100.0f);
    // Goes back to rest at once, without waiting for ticks, and also drops the growth in progress;
    // otherwise the next tick would carry on growing.
    sizer->ForceScaleDown();
    EXPECT_FLOAT_EQ(rect->GetSize().x, 100.0f);
    sizer->Tick(0.05f);
    EXPECT_FLOAT_EQ(rect->GetSize().x, 100.0f) << "rests until hovered again";
    EXPECT_FLOAT_EQ(sizer->HalfWidthDelta(), 0.0f);
}

TEST_F(WidgetsTest, ADragFlingsTheScrollViewAndEndsWhenTheRayMissesThePlane) {
    Engine::GameObject* view = world.CreateGameObject("View");
    view->AddComponent<Engine::RectTransform>();
    auto* scroll = view->AddComponent<Engine::ScrollRect>();
    Engine::GameObject* item = world.CreateGameObject("Item", nullptr, view->GetTransform());
    // Places the item, and with it the plane the drag is measured on, 2 in front of the origin
    // where the rays start.
    item->GetTransform()->SetPosition({0, 0, 2});
    auto* drag = item->AddComponent<DraggableScrollRectItem>();
    ASSERT_EQ(drag->GetScrollRect(), scroll);

    EXPECT_TRUE(drag->DragStart({0, 0, 2}));
    EXPECT_FALSE(drag->DragStart({0, 0, 2})) << "already dragging";
    // The ray meets the plane at z = 2 with x = 0.02, having started from x = 0. That shift times
    // 10000 gives the expected velocity of 200.
    EXPECT_TRUE(drag->Drag(Engine::Ray({0, 0, 0}, {0.01f, 0, 1})));
    EXPECT_NEAR(scroll->velocity.x, 0.02f * 10000.0f, 1e-1);
    // A ray that misses gives no point to measure from, so the call returns false and the drag is
    // over, which lets a new one start.
    EXPECT_FALSE(drag->Drag(Engine::Ray({0, 0, 0}, {0, 0, -1}))) << "pointing away from the plane";
    EXPECT_FALSE(drag->IsDragged());
    EXPECT_TRUE(drag->DragStart({0, 0, 2})) << "the next drag is taken";
}

TEST_F(WidgetsTest, TheTimedScrollEndsOnItsTargetAndARestartAimsFromWhereItIs) {
    Engine::GameObject* o = world.CreateGameObject("Row");
    auto* content = o->AddComponent<Engine::RectTransform>();
    content->SetAnchoredPosition({10, 5});
    auto* scroller = o->AddComponent<ContentScroller>();
    scroller->contentToScroll = content;
    scroller->distanceToScroll = 100;
    scroller->scrollTime = 0.25f;
    scroller->StartScrolling(true);
    // Scrolling with true moves towards smaller x: 10 - 100 = -90. The y of 5 is not touched.
    EXPECT_FLOAT_EQ(scroller->PositionXTarget(), -90.0f);
    for (int i = 0; i < 8 && scroller->IsScrolling(); ++i) world.Step();
    // Frames of the world's default length; a quarter second of real time is over by now or soon.
    for (int i = 0; i < 100 && scroller->IsScrolling(); ++i) world.Step();
    EXPECT_FALSE(scroller->IsScrolling());
    EXPECT_FLOAT_EQ(content->GetAnchoredPosition().x, -90.0f);
    EXPECT_FLOAT_EQ(content->GetAnchoredPosition().y, 5.0f);
    scroller->StartScrolling(false);
    world.Step();
    // The first scroll back began at -90 and is now somewhere between there and 10, so the new
    // target lies between 10 and 110. Exactly 10 would mean it aimed from the old start, exactly
    // 110 from the old target.
    scroller->StartScrolling(false);  // restarted mid-way: aims 100 from where it stands now
    EXPECT_GT(scroller->PositionXTarget(), 10.0f);
    EXPECT_LT(scroller->PositionXTarget(), 110.0f);
}

TEST(ScrollRectControllerTest, TheStrongerStickDrivesTheScrollViewUnlessAFasterFlingGoesItsWay) {
    InputTesting::HandRig rig;
    rig.rt.SetControllers(Engine::Controller::BothControllers, Engine::Controller::BothControllers);
    Engine::GameObject* view = rig.world.CreateGameObject("View");
    view->AddComponent<Engine::RectTransform>();
    auto* scroll = view->AddComponent<Engine::ScrollRect>();
    scroll->inertia = false;  // the view keeps what it is given only through the controller here
    auto* controller = rig.world.CreateGameObject("Sticks")->AddComponent<ScrollRectController>();
    controller->scrollRect = scroll;
    rig.Steps(2);

    rig.rt.SetAxis(Engine::TrackedNode::LeftHand, Engine::AxisFeature::Primary2DAxis, {0.3f, 0});
    rig.rt.SetAxis(Engine::TrackedNode::RightHand, Engine::AxisFeature::Primary2DAxis, {-1.0f, 0});
    rig.Steps(1);
    // The sticks are compared by strength regardless of sign, so -1.0 beats 0.3. Full deflection
    // gives 2000.
    EXPECT_FLOAT_EQ(controller->SticksVelocity().x, -2000.0f);

    // A fling faster than the stick, the same way, is left alone; one the other way is replaced.
    rig.rt.SetAxis(Engine::TrackedNode::RightHand, Engine::AxisFeature::Primary2DAxis, {0, 0});
    scroll->inertia = true;
    scroll->velocity = {5000, 0};
    rig.Steps(1);
    // With the right stick at rest the left one drives: 0.3 x 2000 = 600.
    EXPECT_FLOAT_EQ(controller->SticksVelocity().x, 600.0f);
    // Only a lower bound, because the view's own inertia may slow the fling during the step.
    EXPECT_GT(scroll->velocity.x, 600.0f);
    scroll->velocity = {-5000, 0};
    // Called directly instead of stepping the rig, so the view's inertia cannot alter the velocity
    // before it is checked. The fling is faster than the stick but runs the other way, so it is
    // replaced by exactly 600.
    controller->Update();
    EXPECT_FLOAT_EQ(scroll->velocity.x, 600.0f);
}

// Dominance is shared by the handlers and held by one at a time: taking it removes it from the
// other hand, and only its holder can give it up.
TEST_F(WidgetsTest, OnlyTheDominantHandlerFeedsThePanelsPointer) {
    auto* module = world.CreateGameObject("Pointers")->AddComponent<Engine::PointerInputModule>();
    auto* left = world.CreateGameObject("Left")->AddComponent<CurvedPanelHandler>();
    auto* right = world.CreateGameObject("Right")->AddComponent<CurvedPanelHandler>();
    right->hand = Hand::Right;
    left->SetDominance(true);
    EXPECT_EQ(module->DominantPointer(), 0);
    // The right hand is not dominant yet, so its ray and button must not make it the dominant
    // handler.
    right->Raycast(Engine::Ray());
    right->ButtonState(true);
    left->SetDominance(true);
    EXPECT_EQ(CurvedPanelHandler::DominantHandler(), left);
    right->SetDominance(false);  // not dominant: changes nothing
    EXPECT_EQ(CurvedPanelHandler::DominantHandler(), left);
    right->SetDominance(true);
    EXPECT_EQ(module->DominantPointer(), 1);
    EXPECT_EQ(module->DominantPointerName(), "right");
    EXPECT_FALSE(left->IsDominant());
    // Given up by its holder, dominance passes to nobody: the left hand does not get it back, and
    // the module is left without a pointer.
    right->SetDominance(false);
    EXPECT_EQ(CurvedPanelHandler::DominantHandler(), nullptr);
    EXPECT_EQ(module->DominantPointer(), Engine::PointerInputModule::NO_POINTER);
}

}  // namespace
