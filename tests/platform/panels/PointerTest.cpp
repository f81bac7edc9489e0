/*
 * Drives a pointer module with hand-made rays and button states and checks what it finds and whom
 * it tells. A fixture builds world-space panels, flat or curved, and fills them with elements
 * whose listeners write into one shared log; a journal sink gathers the notes the module writes.
 * The usual path is Frame, which sets the ray and the button and then calls Process, after which
 * the test reads the hovered or pressed element, the log or the scroll position. Scrolling, row
 * layout, material copies and the canvas lookup are also tested directly, without a ray.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/panels/Canvas.h"
#include "platform/panels/CurvedPanel.h"
#include "platform/panels/HorizontalLayoutGroup.h"
#include "platform/panels/Image.h"
#include "platform/panels/PanelSurface.h"
#include "platform/panels/PointerInputModule.h"
#include "platform/panels/RectTransform.h"
#include "platform/panels/ScrollRect.h"
#include "platform/scene/Journal.h"
#include "platform/scene/World.h"

using namespace Engine;

namespace {

// Logs every pointer call it hears as "<object>:<call>".
class Listener final : public Component,
                       public IPointerEnterHandler,
                       public IPointerExitHandler,
                       public IPointerDownHandler,
                       public IPointerUpHandler,
                       public IPointerClickHandler {
public:
    // Points to the fixture's log and is not owned. Add uses it without a null check, so it has to
    // be set before the first pointer event arrives; Element does so as soon as it adds the
    // listener.
    std::vector<std::string>* log = nullptr;
    void Add(const char* what) { log->push_back(GetGameObject()->GetName() + ":" + what); }
    void OnPointerEnter(const PointerEventData&) override { Add("enter"); }
    void OnPointerExit(const PointerEventData&) override { Add("exit"); }
    void OnPointerDown(const PointerEventData&) override { Add("down"); }
    void OnPointerUp(const PointerEventData&) override { Add("up"); }
    void OnPointerClick(const PointerEventData&) override { Add("click"); }
};

// Turns down every drag it is offered and counts both calls, so a test can tell that it was asked
// once and never dragged.
class Refuser final : public Component, public IBeginDragHandler, public IDragHandler {
public:
    int begun = 0, dragged = 0;
    // The comma operator counts the call first and then returns false, which is the refusal.
    bool OnBeginDrag(const PointerEventData&) override { return ++begun, false; }
    void OnDrag(const PointerEventData&) override { ++dragged; }
};

// Flattens each journal note into one line, "what name=value name=value", in the order the values
// arrive, so that a test can compare whole lines.
struct Notes final : IJournalSink {
    std::vector<std::string> lines;
    void OnNote(const JournalNote& n) override {
        // Numbers are rounded to the nearest whole number when they are appended, so a drag of
        // −39.9999 reads as −40 and the comparison does not hang on float error.
        std::string s(n.what);
        for (const JournalValue& v : n.values)
            s += std::string(" ") + std::string(v.name) + "=" +
                 (v.isText ? std::string(v.text) : std::to_string(int(std::lround(v.number))));
        lines.push_back(s);
    }
};

struct PointerTest : ::testing::Test {
    World world;
    PointerInputModule* module = nullptr;
    std::vector<std::string> log;

    // The module is set up before any panel exists. Pointer 1 is made dominant under the name
    // "right"; that name comes back as hand=right in the notes, and Frame uses pointer 1 unless
    // told otherwise.
    PointerTest() {
        world.CreateScene("Test");
        module = world.CreateGameObject("Pointers")->AddComponent<PointerInputModule>();
        module->SetDominantPointer(1, "right");
    }

    // A world-space panel of 200 × 100 units at 1 cm a unit, its centre at (0, 0, z), facing −z.
    Canvas* Panel(const std::string& name, float z, float radius = 0.0f) {
        // The scale of 0.01 makes the 200 × 100 units 2 m × 1 m, so panel positions in these tests
        // can be read as centimetres while rays and distances are in metres.
        GameObject* o = world.CreateGameObject(name);
        o->GetTransform()->SetPosition({0, 0, z});
        o->GetTransform()->SetLocalScale({0.01f, 0.01f, 0.01f});
        o->AddComponent<RectTransform>()->SetSizeDelta({200, 100});
        auto* canvas = o->AddComponent<Canvas>();
        canvas->renderMode = RenderMode::WorldSpace;
        // A radius of 0 leaves the panel flat. The radius is in panel units, so 100 means 1 m
        // after scaling.
        if (radius > 0) o->AddComponent<CurvedPanel>()->radius = radius;
        return canvas;
    }
    GameObject* Element(const std::string& name, GameObject* parent, Vector2 at, Vector2 size, bool listen = true) {
        // The position is that of the element's centre measured from its parent's centre, as the
        // cases below use it. Each element carries an image, which is what a ray can hit; the
        // listener is optional, so that scroll views and their contents stay out of the log.
        GameObject* o = world.CreateGameObject(name, nullptr, parent->GetTransform());
        auto* r = o->AddComponent<RectTransform>();
        r->SetSizeDelta(size);
        r->SetAnchoredPosition(at);
        o->AddComponent<Image>();
        if (listen) o->AddComponent<Listener>()->log = &log;
        return o;
    }
    // The ray and the button have to be set before Process, and again for each frame: a Process
    // without them counts as no ray and a released button, as the test of the dominant pointer
    // shows at its end.
    void Frame(const Ray& ray, bool pressed, int pointer = 1) {
        module->SetPointerRay(pointer, ray);
        module->SetPointerButton(pointer, pressed);
        module->Process();
    }
    // A ray from the viewer at the origin to a panel point (in centimetres) on the plane z.
    static Ray At(float x, float y, float z = 2.0f) { return Ray({0, 0, 0}, Vector3(x * 0.01f, y * 0.01f, z)); }
};

TEST_F(PointerTest, TheCurvedPanelIsMetFromItsConcaveSideWithinItsArcOnly) {
    // Radius 100 units (1 m): the cylinder's axis stands 1 m in front of the panel, at z 1.
    Canvas* panel = Panel("Curved", 2.0f, 100.0f);
    struct Case {
        const char* what;
        Vector3 origin, direction;
        bool hits;
        float panelX;
    };
    // The radius of 100 units at 0.01 m a unit.
    const float r = 1.0f;  // metres
    // Along the curve, the panel's x is angle × radius: half a radian gives 0.5 × 100 = 50, and
    // one radian gives 100, which is half the panel's width and so its edge. The viewer at the
    // origin stands on the cylinder itself, opposite the panel, and must still get the point at z
    // 2. A ray along the axis runs parallel to the surface and never meets it.
    const Case cases[] = {
        {"centre from the axis", {0, 0, 1}, {0, 0, 1}, true, 0.0f},
        {"half a radian right", {0, 0, 1}, {std::sin(0.5f), 0, std::cos(0.5f)}, true, 50.0f},
        {"a radian left (the edge)", {0, 0, 1}, {-std::sin(1.0f), 0, std::cos(1.0f)}, true, -100.0f},
        {"from the viewer at the origin", {0, 0, 0}, {0, 0, 1}, true, 0.0f},
        {"from behind the panel", {0, 0, 3}, {0, 0, -1}, false, 0.0f},
        {"from behind, slanted", {0.5f, 0, 3}, {-0.2f, 0, -1}, false, 0.0f},
        {"along the axis", {0, 0, 1}, {0, 1, 0}, false, 0.0f},
    };
    for (const Case& c : cases) {
        // The surface test may report a point on the cylinder that lies outside the panel, so the
        // width is checked here as well. The small allowance keeps the edge case at −100 from
        // failing through rounding.
        PanelSurfaceHit hit;
        // From behind the ray passes through the panel and meets only the cylinder's far side,
        // off the panel's arc.
        const bool got = PanelSurface::RaySurface(*panel, Ray(c.origin, c.direction), 100.0f, hit) &&
                         std::fabs(hit.panelPosition.x) <= 100.0f + 1e-3f;
        EXPECT_EQ(got, c.hits) << c.what;
        // The remaining checks read the hit, which has a meaning only where one was found and
        // expected.
        if (!got || !c.hits) continue;
        EXPECT_NEAR(hit.panelPosition.x, c.panelX, 1e-3) << c.what;
        // The point is on the cylinder, the normal faces back to the axis, and mapping the panel
        // position back gives the same point.
        const Vector3 fromAxis = hit.point - Vector3(0, hit.point.y, 1);
        // The axis runs through x 0, z 1. Taking the axis point at the hit's own height leaves
        // just the horizontal offset, whose length must be the radius.
        EXPECT_NEAR(fromAxis.Magnitude(), r, 1e-4) << c.what;
        // Both vectors have unit length, so a dot product of −1 means that the normal points
        // exactly opposite to the outward direction, towards the axis.
        EXPECT_NEAR(Vector3::Dot(hit.normal, fromAxis.Normalized()), -1.0f, 1e-4) << c.what;
        const Vector3 back = PanelSurface::PanelToWorld(*panel, hit.panelPosition);
        EXPECT_NEAR((back - hit.point).Magnitude(), 0.0f, 1e-4) << c.what;
    }
    PanelSurfaceHit hit;
    // The surface is 1 m away from the axis, twice the allowed 0.5 m.
    EXPECT_FALSE(PanelSurface::RaySurface(*panel, Ray({0, 0, 1}, {0, 0, 1}), 0.5f, hit)) << "beyond maxDistance";
}

TEST_F(PointerTest, ElementsAtTheCurvedPanelsEdgesAreFoundAndNothingBeyond) {
    Canvas* panel = Panel("Curved", 2.0f, 100.0f);
    // At x −90 with a width of 20 the element covers −100 to −80, right up to the panel's edge;
    // its counterpart covers 80 to 100.
    Element("Left", panel->GetGameObject(), {-90, 0}, {20, 100});
    Element("Right", panel->GetGameObject(), {90, 0}, {20, 100});
    // Rays start on the axis, so the angle times 100 is the panel x they meet: 0.99 gives 99,
    // inside the right element, and 1.01 gives 101, past the edge.
    auto aim = [](float angle) { return Ray({0, 0, 1}, {std::sin(angle), 0, std::cos(angle)}); };
    Frame(aim(0.99f), false);
    // An assertion that ends the test, because the next line dereferences the pointer.
    ASSERT_NE(module->Hovered(), nullptr);
    EXPECT_EQ(module->Hovered()->GetName(), "Right");
    Frame(aim(-0.99f), false);
    EXPECT_EQ(module->Hovered()->GetName(), "Left");
    Frame(aim(1.01f), false);
    EXPECT_EQ(module->Hovered(), nullptr) << "past the right edge";
    // The element's centre in the world, bent onto the panel, is where a ray must aim to reach it.
    const Vector3 centre = PanelSurface::ElementCentre(
        *panel->GetGameObject()->GetTransform()->Children()[1]->GetGameObject()->GetComponent<RectTransform>());
    // Child 1 is the right element. Its centre at x 90 lies at 0.9 radians, so its world position
    // is the axis at z 1 plus (sin 0.9, 0, cos 0.9).
    EXPECT_NEAR((centre - Vector3(std::sin(0.9f), 0, 1 + std::cos(0.9f))).Magnitude(), 0.0f, 1e-4);
    // Aimed from the origin and not from the axis, so the element is found only if the point is
    // right in the world and not merely at the right angle.
    Frame(Ray({0, 0, 0}, centre), false);
    EXPECT_EQ(module->Hovered()->GetName(), "Right");
}

TEST_F(PointerTest, HitsAreSortedByDistanceAndOnOnePanelTheTopElementComesFirst) {
    // The farther panel is made first, so that creation order alone would give the wrong result.
    Canvas* far = Panel("Far", 3.0f);
    Canvas* near = Panel("Near", 2.0f);
    Element("FarButton", far->GetGameObject(), {0, 0}, {100, 50});
    GameObject* back = Element("Back", near->GetGameObject(), {0, 0}, {50, 50});
    Element("Front", near->GetGameObject(), {0, 0}, {20, 20});
    Element("Child", back, {0, 0}, {10, 10});

    std::vector<PanelHit> hits;
    // The four elements are centred on the same ray, so each of them is hit and the order is the
    // only thing in question.
    module->RaycastPanels(&world, At(0, 0), 100.0f, hits);
    std::vector<std::string> names;
    for (const PanelHit& h : hits) names.push_back(h.graphic->GetGameObject()->GetName());
    // Front is the last sibling: drawn over Back and Back's child.
    EXPECT_EQ(names, (std::vector<std::string>{"Front", "Child", "Back", "FarButton"}));
    EXPECT_NEAR(hits.front().surface.distance, 2.0f, 1e-4);
    EXPECT_NEAR(hits.back().surface.distance, 3.0f, 1e-4);

    // Turned off or not a raycast target: passed through.
    near->GetGameObject()->GetTransform()->Children()[1]->GetGameObject()->GetComponent<Image>()->raycastTarget = false;
    // Deactivating Back takes its child out too. With Front no longer a target, the near panel has
    // nothing left to hit, and the ray goes on to the far one.
    back->SetActive(false);
    // The same vector is passed again: its four old hits must be replaced, not added to, for the
    // size of 1 to hold.
    module->RaycastPanels(&world, At(0, 0), 100.0f, hits);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].graphic->GetGameObject()->GetName(), "FarButton");
    // Behind the viewer, or out of reach: nothing.
    module->RaycastPanels(&world, Ray({0, 0, 0}, {0, 0, -1}), 100.0f, hits);
    EXPECT_TRUE(hits.empty());
    // The near panel at 2 m is within reach but has no target left, and the far one at 3 m is
    // beyond 2.5 m.
    module->RaycastPanels(&world, At(0, 0), 2.5f, hits);
    EXPECT_TRUE(hits.empty());
}

TEST_F(PointerTest, ElementsScrolledOutOfTheirViewOrOffThePanelAreNotReached) {
    Canvas* panel = Panel("Menu", 2.0f);
    // Centred at −50 and 100 wide, the view shows panel x −100 to 0.
    GameObject* view = Element("View", panel->GetGameObject(), {-50, 0}, {100, 40}, false);
    view->AddComponent<ScrollRect>();
    // The content's centre falls at −50 + 100 = 50, so the offset of −140 puts Inside at −90,
    // within the view.
    GameObject* content = Element("Content", view, {100, 0}, {300, 40}, false);
    content->GetComponent<Image>()->raycastTarget = false;
    Element("Inside", content, {-140, 0}, {20, 20});                  // panel x −90
    Element("Outside", content, {-60, 0}, {20, 20});                  // panel x 10: right of the view
    Element("OffPanel", panel->GetGameObject(), {110, 0}, {20, 20});  // beyond the panel's right edge
    struct Case {
        float x;
        const char* hovered;
    };
    for (const Case& c : {Case{-90, "Inside"}, Case{10, ""}, Case{110, ""}}) {
        Frame(At(c.x, 0), false);
        // No hovered element is written as an empty name, so one comparison covers both kinds of
        // row.
        EXPECT_EQ(module->Hovered() ? module->Hovered()->GetName() : "", c.hovered) << "at " << c.x;
    }
}

TEST_F(PointerTest, HoverPressAndReleaseReachTheElementUnderTheRayAndItsParents) {
    Notes notes;
    // Declared after the sink it points to, so it is destroyed first and the journal is not left
    // with a dead sink.
    JournalSinkScope scope(&notes);
    Canvas* panel = Panel("Menu", 2.0f);
    GameObject* row = Element("Row", panel->GetGameObject(), {0, 0}, {200, 40});
    Element("A", row, {-50, 0}, {40, 40});
    Element("B", row, {50, 0}, {40, 40});

    Frame(At(-50, 0), false);
    Frame(At(-50, 0), false);  // still on A: nothing new
    // Enter calls go from the outermost parent inwards, and an element that stays under the ray is
    // not told again.
    EXPECT_EQ(log, (std::vector<std::string>{"Row:enter", "A:enter"}));
    log.clear();
    Frame(At(50, 0), false);
    EXPECT_EQ(log, (std::vector<std::string>{"A:exit", "B:enter"})) << "Row stays hovered";
    log.clear();

    Frame(At(50, 0), true);
    // One unit of movement while pressed stays below the drag threshold of 10, so the release
    // still counts as a click.
    Frame(At(51, 0), true);
    Frame(At(51, 0), false);
    EXPECT_EQ(log, (std::vector<std::string>{"B:down", "B:up", "B:click"}));
    log.clear();

    // Pressed on B, released over A: no click.
    Frame(At(50, 0), true);
    Frame(At(-50, 0), true);
    Frame(At(-50, 0), false);
    // The press belongs to the element where it began: B gets the release although the ray is over
    // A, and A, which was never pressed, hears neither up nor click. Hovering goes on as usual
    // while the button is held.
    EXPECT_EQ(log, (std::vector<std::string>{"B:down", "B:exit", "A:enter", "B:up"}));
    log.clear();

    // The row reaches 20 units up from the centre and the panel 50, so y 45 meets the panel but no
    // element. Exit calls go from the child outwards, the reverse of entering.
    Frame(At(0, 45), false);  // off the row, still on the panel: nothing there takes part
    EXPECT_EQ(log, (std::vector<std::string>{"A:exit", "Row:exit"}));

    // Notes name just the innermost element, so Row does not appear. Clicks write no note of their
    // own, and neither does moving off to where nothing is hovered.
    EXPECT_EQ(notes.lines, (std::vector<std::string>{"Hover element=A hand=right", "Hover element=B hand=right",
                                                     "Press element=B hand=right", "Release element=B hand=right",
                                                     "Press element=B hand=right", "Hover element=A hand=right",
                                                     "Release element=B hand=right"}));
}

TEST_F(PointerTest, OnlyTheDominantPointerIsHeardAndChangingItReleasesThePress) {
    Canvas* panel = Panel("Menu", 2.0f);
    Element("A", panel->GetGameObject(), {0, 0}, {40, 40});
    // Pointer 1 gets no ray in this frame, so a hover here could come only from listening to the
    // wrong pointer.
    Frame(At(0, 0), true, 0);  // the left pointer is not dominant
    EXPECT_EQ(module->Hovered(), nullptr);
    EXPECT_TRUE(log.empty());

    Frame(At(0, 0), true, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"A:enter", "A:down"}));
    log.clear();
    module->SetDominantPointer(0, "left");
    // The release is delivered during the call that changes the pointer, before any further
    // Process.
    EXPECT_EQ(log, (std::vector<std::string>{"A:up"})) << "released, and not a click";
    log.clear();
    // The right pointer's held button means nothing now; the left one still held does not press
    // until it goes down again.
    Frame(At(0, 0), true, 1);
    EXPECT_EQ(module->Pressed(), nullptr);
    // The left button has to be seen up in one frame before the press in the next frame counts as
    // new.
    module->SetPointerButton(0, false);
    Frame(At(0, 0), false, 0);
    Frame(At(0, 0), true, 0);
    ASSERT_NE(module->Pressed(), nullptr);
    EXPECT_EQ(module->Pressed()->GetName(), "A");
    // A frame without input: nothing under the pointer, and the button reads up.
    log.clear();
    module->Process();
    // Losing the ray ends the hover first and then the press. Because the element is no longer
    // under the pointer, the release is not a click.
    EXPECT_EQ(log, (std::vector<std::string>{"A:exit", "A:up"}));
}

TEST_F(PointerTest, DraggingAScrollViewMovesItsContentAndARefusedDragDoesNothing) {
    Notes notes;
    JournalSinkScope scope(&notes);
    Canvas* panel = Panel("Menu", 2.0f);
    GameObject* view = Element("View", panel->GetGameObject(), {0, 0}, {100, 40}, false);
    auto* scroll = view->AddComponent<ScrollRect>();
    GameObject* content = Element("Content", view, {0, 0}, {300, 40}, false);
    scroll->content = content->GetComponent<RectTransform>();
    // The content is 300 wide and the view 100, which leaves 200 units of travel. Halfway along,
    // the content's left edge is at −50 − 0.5 × 200 = −150.
    scroll->SetNormalizedPosition({0.5f, 0});
    EXPECT_NEAR(scroll->ContentBounds().XMin(), -150.0f, 1e-3);
    Element("Item", content, {0, 0}, {40, 40});

    Frame(At(0, 0), true);
    Frame(At(5, 0), true);  // under the threshold of 10: no drag yet
    EXPECT_FALSE(scroll->IsDragging());
    // Twenty units from the press passes the threshold, and the content moves by the full 20, from
    // −150 to −170, not just by the part beyond 10.
    Frame(At(-20, 0), true);
    EXPECT_TRUE(scroll->IsDragging());
    EXPECT_NEAR(scroll->ContentBounds().XMin(), -170.0f, 1e-3) << "the content follows the pointer from the press";
    Frame(At(-40, 0), true);
    EXPECT_NEAR(scroll->ContentBounds().XMin(), -190.0f, 1e-3);
    // The left edge has travelled from −50 to −190, which is 140 of 200, or 0.7.
    EXPECT_NEAR(scroll->GetNormalizedPosition().x, 0.7f, 1e-4);
    Frame(At(-40, 0), false);
    EXPECT_FALSE(scroll->IsDragging());
    // The item has moved along with the content and is still under the pointer at −40, so it is
    // the drag alone that rules out the click.
    EXPECT_EQ(std::count(log.begin(), log.end(), "Item:click"), 0) << "a drag is not a click";
    EXPECT_EQ(notes.lines.back(), "Release element=Item hand=right");
    // The note for the drag comes just before the one for the release and carries the whole
    // distance from the press, −40, not the last frame's −20.
    EXPECT_EQ(notes.lines[notes.lines.size() - 2], "Drag element=Item hand=right deltaX=-40 deltaY=0");

    // A drag handler that refuses: nothing moves and it hears no drag.
    auto* refuser = content->GetTransform()->Children()[0]->GetGameObject()->AddComponent<Refuser>();
    // The refusing component sits on the item, inside the scroll view. The drag is offered to it
    // first, and its refusal must end the matter: the scroll view further up may not take the drag
    // instead.
    const float before = scroll->ContentBounds().XMin();
    Frame(At(-40, 0), true);  // the item's centre now
    // Thirty units from the press is past the threshold, so the drag is offered here. The next
    // frame moves farther still but must not offer it again, which keeps the count at 1.
    Frame(At(-70, 0), true);
    Frame(At(-90, 0), true);
    Frame(At(-90, 0), false);
    EXPECT_EQ(refuser->begun, 1);
    EXPECT_EQ(refuser->dragged, 0);
    EXPECT_FLOAT_EQ(scroll->ContentBounds().XMin(), before);
    // The item is centred at −40 and reaches to −60, so the pointer leaves it at −70. The release
    // still goes to the item that was pressed, without a click.
    EXPECT_EQ(std::vector<std::string>(log.end() - 3, log.end()),
              (std::vector<std::string>{"Item:down", "Item:exit", "Item:up"}));
}

TEST_F(PointerTest, AScrollViewCoastsWithInertiaAndStopsAtItsLimitsWhenClamped) {
    Canvas* panel = Panel("Menu", 2.0f);
    GameObject* view = Element("View", panel->GetGameObject(), {0, 0}, {100, 40}, false);
    auto* scroll = view->AddComponent<ScrollRect>();
    GameObject* content = Element("Content", view, {0, 0}, {300, 40}, false);
    scroll->content = content->GetComponent<RectTransform>();
    scroll->SetNormalizedPosition({0, 0});
    // At normalised 0 the left edges of content and view coincide, and the view's left edge is at
    // −50.
    EXPECT_NEAR(scroll->ContentBounds().XMin(), -50.0f, 1e-3);

    scroll->velocity = {-100, 0};
    scroll->Step(0.5f);
    // Half a second at the full −100 gives −50 units; the step moves by the velocity it found and
    // slows it down afterwards.
    EXPECT_NEAR(scroll->ContentBounds().XMin(), -100.0f, 1e-3);
    // In one second the speed drops to 0.135 of its value, so over half a second the factor is the
    // square root of that, about 0.367, leaving roughly −36.7.
    EXPECT_NEAR(scroll->velocity.x, -100.0f * std::sqrt(0.135f), 1e-2);
    // Pushed far to the left: it stops at the end (normalised 1) and loses its speed.
    scroll->velocity = {-10000, 0};
    scroll->Step(1.0f);
    EXPECT_NEAR(scroll->GetNormalizedPosition().x, 1.0f, 1e-4);
    EXPECT_EQ(scroll->velocity.x, 0.0f);
    // Moved from outside through its Transform: taken as it is, then kept within the limits.
    content->GetTransform()->SetLocalPosition({1000, 0, 0});
    // With no time passing, nothing can coast, so the change comes from the limits alone. The
    // content was moved right, which brings it back to the start.
    scroll->Step(0.0f);
    EXPECT_NEAR(scroll->GetNormalizedPosition().x, 0.0f, 1e-4);
    // Moved out so far that a float holds its offset only to within hundreds of units: it still
    // lands on its limit in one step, the start for a far right, the end for a far left.
    for (const float far : {-2147483648.0f, 1e30f, 2147483648.0f}) {
        // Around 2^31 neighbouring floats are 128 to 256 apart, so working out a correction and
        // adding it to such a position could end many units off. The final place has to come from
        // the limit itself.
        content->GetTransform()->SetLocalPosition({far, 0, 0});
        scroll->Step(0.0f);
        EXPECT_NEAR(scroll->GetNormalizedPosition().x, far > 0 ? 0.0f : 1.0f, 1e-4) << far;
        // The start has the left edge at −50; the end lies the 200 units of travel further left,
        // at −250.
        EXPECT_NEAR(scroll->ContentBounds().XMin(), far > 0 ? -50.0f : -250.0f, 1e-3) << far;
    }
    // Unrestricted and without inertia: set velocity moves nothing and is dropped.
    scroll->movementType = ScrollMovement::Unrestricted;
    scroll->inertia = false;
    scroll->velocity = {50, 0};
    // The last round of the loop left the content at its start. Applying 50 units a second for one
    // second would have moved the position to −0.25, and with no limits in force nothing would
    // have brought it back.
    scroll->Step(1.0f);
    EXPECT_EQ(scroll->velocity, Vector2::Zero());
    EXPECT_NEAR(scroll->GetNormalizedPosition().x, 0.0f, 1e-4);
}

TEST_F(PointerTest, ARowLaysOutItsActiveChildrenWithSpacingAndFollowsAGrowingOne) {
    Canvas* panel = Panel("Menu", 2.0f);
    GameObject* row = Element("Row", panel->GetGameObject(), {0, 0}, {200, 40}, false);
    auto* layout = row->AddComponent<HorizontalLayoutGroup>();
    layout->spacing = 10;
    layout->paddingLeft = 5;
    GameObject* a = Element("A", row, {0, 0}, {30, 20}, false);
    GameObject* hidden = Element("Hidden", row, {0, 0}, {30, 20}, false);
    GameObject* b = Element("B", row, {0, 0}, {40, 20}, false);
    // The pivot is in the upper left corner, unlike A's, so the layout has to work from the edges
    // of the rectangle; placing the pivot itself would shift B sideways and down.
    b->GetComponent<RectTransform>()->SetPivot({0, 1});
    hidden->SetActive(false);
    layout->SetLayoutHorizontal();
    // Gives an element's rectangle in the panel's coordinates, so elements with different pivots
    // can be compared by their edges.
    auto left = [&](GameObject* o) { return PanelSurface::PanelRect(*panel, *o->GetComponent<RectTransform>()); };
    EXPECT_NEAR(left(a).XMin(), -95.0f, 1e-3);
    // The row starts at −100 and the padding of 5 puts A at −95. B follows after A's width of 30
    // and one gap of 10, at −55; the hidden element takes up neither width nor a gap.
    EXPECT_NEAR(left(b).XMin(), -95.0f + 30 + 10, 1e-3);
    EXPECT_NEAR(left(b).Center().y, 0.0f, 1e-3) << "centred whatever its pivot";
    EXPECT_FLOAT_EQ(layout->PreferredWidth(), 5 + 30 + 10 + 40);
    // A grows from 30 to 50 and the next layout pass moves B by the same 20, to −35.
    a->GetComponent<RectTransform>()->SetSizeDelta({50, 20});
    layout->SetLayoutHorizontal();
    EXPECT_NEAR(left(b).XMin(), -95.0f + 50 + 10, 1e-3);
}

TEST_F(PointerTest, AnImageGetsItsOwnCopyOfItsMaterialForShaderValues) {
    Material shared;
    shared.SetFloat("_AlphaScroll", 1.0f);
    Canvas* panel = Panel("Menu", 2.0f);
    auto* first = Element("A", panel->GetGameObject(), {0, 0}, {10, 10}, false)->GetComponent<Image>();
    auto* second = Element("B", panel->GetGameObject(), {0, 0}, {10, 10}, false)->GetComponent<Image>();
    first->SetSharedMaterial(&shared);
    second->SetSharedMaterial(&shared);
    // Before GetMaterial is called, the image draws with the shared material itself.
    EXPECT_EQ(first->DrawnMaterial(), &shared);
    // The first call makes the copy and switches this image over to it. Later calls return the
    // same one, so values set through it are kept.
    Material* own = first->GetMaterial();
    EXPECT_EQ(first->GetMaterial(), own) << "made once";
    own->SetFloat("_AlphaScroll", 3.0f);
    EXPECT_FLOAT_EQ(own->GetFloat("_AlphaScroll"), 3.0f);
    EXPECT_FLOAT_EQ(shared.GetFloat("_AlphaScroll"), 1.0f);
    EXPECT_EQ(first->DrawnMaterial(), own);
    // The other image never asked for a material of its own and goes on using the shared one,
    // whose value is unchanged.
    EXPECT_EQ(second->DrawnMaterial(), &shared);
}

}  // namespace

namespace {

// A graphic keeps the canvas it found; the answer must follow canvases coming and going and the
// graphic moving to another panel.
TEST_F(PointerTest, AGraphicsCanvasFollowsCanvasesAndMoves) {
    Canvas* a = Panel("A", 2.0f);
    Canvas* c = Panel("C", 3.0f);
    GameObject* group = Element("Group", a->GetGameObject(), {0, 0}, {50, 50}, false);
    auto* image = Element("Image", group, {0, 0}, {10, 10}, false)->GetComponent<Image>();
    EXPECT_EQ(image->GetCanvas(), a);
    // The image has already looked up its canvas, so the stored answer is now out of date although
    // neither the image nor its place in the tree has changed.
    auto* inner = group->AddComponent<Canvas>();
    EXPECT_EQ(image->GetCanvas(), inner) << "a canvas added in between";
    inner->SetEnabled(false);
    EXPECT_EQ(image->GetCanvas(), inner) << "still its canvas (a disabled one hides it)";
    // The pointer to the inner canvas is invalid from here on; the image has to fall back to the
    // next canvas above.
    world.DestroyImmediate(inner);
    EXPECT_EQ(image->GetCanvas(), a);
    image->GetTransform()->SetParent(c->GetTransform());
    EXPECT_EQ(image->GetCanvas(), c) << "moved to another panel";
    // The group is moved first and the image put back under it, so that the last step can move the
    // parent alone. The image's own parent link then stays the same, and the change has to reach
    // it from further up.
    group->GetTransform()->SetParent(c->GetTransform());
    image->GetTransform()->SetParent(group->GetTransform());
    EXPECT_EQ(image->GetCanvas(), c);
    group->GetTransform()->SetParent(a->GetTransform());
    EXPECT_EQ(image->GetCanvas(), a) << "its parent moved, with it";
}

}  // namespace
