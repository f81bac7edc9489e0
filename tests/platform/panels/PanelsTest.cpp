/*
 * Builds small object trees in a fresh world and checks how panels behave in them. It covers which
 * canvas an element belongs to and whether it is drawn, how component fields are read from JSON,
 * how a canvas in camera space follows its camera, the order in which canvases are drawn, and how
 * rectangles derive size and position from their parent. Tests that depend on per-frame work
 * advance the world with Step; the others read the results straight after a change.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/panels/Canvas.h"
#include "platform/panels/Image.h"
#include "platform/panels/RectTransform.h"
#include "platform/panels/Text.h"
#include "platform/reflect/JsonReader.h"
#include "platform/render/Camera.h"
#include "platform/scene/World.h"

using namespace Engine;

namespace {

// Each test gets its own world. The scene is created in the constructor, before any test body
// calls Make.
struct PanelsTest : ::testing::Test {
    World world;
    PanelsTest() { world.CreateScene("Test"); }

    // Without a parent the object goes in at the top level, outside any panel, which the stray and
    // canvas-order cases rely on.
    GameObject* Make(const std::string& name, GameObject* parent = nullptr) {
        return world.CreateGameObject(name, nullptr, parent ? parent->GetTransform() : nullptr);
    }
};

void ExpectNear(const Vector3& a, const Vector3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4);
    EXPECT_NEAR(a.y, b.y, 1e-4);
    EXPECT_NEAR(a.z, b.z, 1e-4);
}

TEST_F(PanelsTest, AGraphicIsDrawnOnlyWhileItAndEveryCanvasAboveItAreOn) {
    GameObject* panel = Make("Panel");
    auto* canvas = panel->AddComponent<Canvas>();
    GameObject* inner = Make("Inner", panel);
    auto* innerCanvas = inner->AddComponent<Canvas>();
    auto* label = Make("Label", inner)->AddComponent<Text>();
    auto* image = Make("Image", panel)->AddComponent<Image>();
    auto* stray = Make("Stray")->AddComponent<Text>();

    // The nearest canvas above an element is its own; the outermost one is reached through
    // RootCanvas. Both canvases therefore have a say in whether the label is drawn.
    EXPECT_EQ(label->GetCanvas(), innerCanvas);
    EXPECT_EQ(innerCanvas->RootCanvas(), canvas);
    EXPECT_TRUE(label->IsDrawn());
    EXPECT_TRUE(image->IsDrawn());
    EXPECT_FALSE(stray->IsDrawn()) << "outside every canvas";

    label->SetEnabled(false);
    EXPECT_FALSE(label->IsDrawn());
    EXPECT_TRUE(image->IsDrawn());
    label->SetEnabled(true);

    // Switching the panel's canvas off hides everything on it; the elements keep their own state.
    canvas->SetEnabled(false);
    EXPECT_FALSE(label->IsDrawn());
    EXPECT_FALSE(image->IsDrawn());
    EXPECT_FALSE(innerCanvas->IsDrawn());
    // Being enabled and being drawn are separate answers: the label's own switch is untouched, so
    // turning the canvas back on is enough to show it again.
    EXPECT_TRUE(label->IsEnabled());
    canvas->SetEnabled(true);
    EXPECT_TRUE(label->IsDrawn());

    innerCanvas->SetEnabled(false);
    EXPECT_FALSE(label->IsDrawn());
    // Switching off the inner canvas affects just its own subtree; the image hangs directly under
    // the panel and stays visible.
    EXPECT_TRUE(image->IsDrawn());
    innerCanvas->SetEnabled(true);

    // This deactivates the object, where the steps before disabled components. The label stops
    // being drawn in the same way, but the lookup of its canvas must still work.
    inner->SetActive(false);
    EXPECT_FALSE(label->IsDrawn());
    EXPECT_EQ(label->GetCanvas(), innerCanvas) << "an inactive element still knows its canvas";
}

TEST_F(PanelsTest, LabelsAndImagesKeepTheirTextColourAndSizeAndReadThemFromContent) {
    GameObject* panel = Make("Panel");
    panel->AddComponent<Canvas>();
    auto* label = Make("Label", panel)->AddComponent<Text>();
    EXPECT_EQ(label->color, Color::White());
    label->text = "Build Date\n2024-05-01";
    label->color = Color(0.2f, 0.4f, 0.6f, 0.25f);
    EXPECT_EQ(label->text, "Build Date\n2024-05-01");
    EXPECT_FLOAT_EQ(label->color.a, 0.25f);
    EXPECT_FLOAT_EQ(label->color.g, 0.4f);

    // The context holds a pointer to this collector, so it has to outlive the reads. Problems
    // found while reading are gathered here and checked once after the last of them.
    ContentDiagnostics diagnostics;
    ReadContext context{"scenes/Test.scene.json", &diagnostics};
    // Takes the component by auto& so that one helper serves the four component types, each read
    // by its static type.
    auto read = [&](auto& component, const char* text) {
        JsonReader(context).ReadObject(Json::parse(text), component);
    };
    read(*label, R"({"text": "00.00.000", "color": [1, 0, 0, 0.5], "fontSize": 32})");
    auto* image = Make("Image", panel)->AddComponent<Image>();
    // The colour is written here as hexadecimal text with alpha last: 0x80 is 128, so alpha is
    // expected to be 128 / 255, about 0.502. The label above gives its colour as an array of
    // numbers instead.
    read(*image, R"({"color": "#00FF0080"})");
    auto* canvas = Make("Other")->AddComponent<Canvas>();
    read(*canvas, R"({"renderMode": "ScreenSpaceCamera", "planeDistance": 1.5, "sortingOrder": 3})");
    auto* rect = Make("Rect")->AddComponent<RectTransform>();
    read(*rect, R"({"anchorMin": [0, 0], "anchorMax": [1, 0], "sizeDelta": [-10, 40], "pivot": [0, 0]})");
    EXPECT_FALSE(diagnostics.HasErrors());

    EXPECT_EQ(label->text, "00.00.000");
    EXPECT_EQ(label->color, Color(1, 0, 0, 0.5f));
    EXPECT_EQ(label->fontSize, 32);
    EXPECT_NEAR(image->color.a, 128.0f / 255.0f, 1e-4);
    EXPECT_EQ(canvas->renderMode, RenderMode::ScreenSpaceCamera);
    EXPECT_FLOAT_EQ(canvas->planeDistance, 1.5f);
    EXPECT_EQ(canvas->sortingOrder, 3);
    EXPECT_EQ(rect->GetAnchorMax(), Vector2(1, 0));
    EXPECT_EQ(rect->GetSizeDelta(), Vector2(-10, 40));
}

// Moves the camera during late updates, as the rig does.
class Rig final : public Component {
public:
    // Stored first and applied at the next LateUpdate, so a test sets it and then steps the world.
    Vector3 to;
    void LateUpdate() override { GetTransform()->SetPosition(to); }
};

TEST_F(PanelsTest, ACameraSpaceCanvasStandsInFrontOfItsCameraAfterTheRigMoved) {
    GameObject* head = Make("Head");
    auto* camera = head->AddComponent<Camera>();
    // Turned 90 degrees about y, the camera looks along +x. At a plane distance of 2 the canvas
    // therefore belongs at (1 + 2, 2, 3) = (3, 2, 3), which is checked after the second step.
    head->GetTransform()->SetPositionAndRotation({1, 2, 3}, Quaternion::Euler(0, 90, 0));
    auto* rig = head->AddComponent<Rig>();
    // Must match the position just set, because the rig writes it during every step and would
    // otherwise move the camera to the origin.
    rig->to = {1, 2, 3};

    GameObject* hud = Make("Hud");
    auto* canvas = hud->AddComponent<Canvas>();
    canvas->planeDistance = 2.0f;
    world.Step();
    ExpectNear(hud->GetTransform()->Position(), {0, 0, 0});  // an overlay stays where it is

    canvas->renderMode = RenderMode::ScreenSpaceCamera;
    canvas->worldCamera = camera;
    world.Step();
    ExpectNear(hud->GetTransform()->Position(), {3, 2, 3});
    // The canvas takes over the camera's rotation as well as its place, so it stays square to the
    // view.
    EXPECT_LT(Quaternion::Angle(hud->GetTransform()->Rotation(), head->GetTransform()->Rotation()), 0.01f);

    rig->to = {-4, 1, 0};  // moved in this frame's late update: the panel follows in the same frame
    world.Step();
    // The rotation is unchanged, so this is again two units along x: −4 + 2 = −2. If the canvas
    // were placed before the late updates ran, it would still stand at (3, 2, 3) here.
    ExpectNear(hud->GetTransform()->Position(), {-2, 1, 0});

    // A world-space canvas stops following: the camera goes to the origin, and the panel stays
    // where the previous step left it.
    canvas->renderMode = RenderMode::WorldSpace;
    rig->to = {0, 0, 0};
    world.Step();
    ExpectNear(hud->GetTransform()->Position(), {-2, 1, 0});
}

TEST_F(PanelsTest, CanvasesAreDrawnSceneFirstThenOverlaysEachBySortingOrder) {
    auto* camera = Make("Camera")->AddComponent<Camera>();
    // Leaves worldCamera untouched unless asked, which is how the camera-space canvas without a
    // camera comes about below.
    auto make = [&](const char* name, RenderMode mode, int order, bool withCamera = false) {
        auto* c = Make(name)->AddComponent<Canvas>();
        c->renderMode = mode;
        c->sortingOrder = order;
        if (withCamera) c->worldCamera = camera;
        return c;
    };
    auto* overlayTop = make("OverlayTop", RenderMode::ScreenSpaceOverlay, 5);
    auto* world1 = make("World1", RenderMode::WorldSpace, 2);
    auto* overlayLow = make("OverlayLow", RenderMode::ScreenSpaceOverlay, -1);
    // Without a camera to stand in front of, this canvas is ordered among the overlays, where its
    // 0 falls between −1 and 5.
    auto* noCamera = make("NoCamera", RenderMode::ScreenSpaceCamera, 0);
    auto* hud = make("Hud", RenderMode::ScreenSpaceCamera, 0, true);
    auto* world0 = make("World0", RenderMode::WorldSpace, 2);
    auto* off = make("Off", RenderMode::ScreenSpaceOverlay, 0);
    // A disabled canvas is left out of the list, and so is the nested one made next, which lies
    // under World0.
    off->SetEnabled(false);
    Make("Nested", world0->GetGameObject())->AddComponent<Canvas>();

    // The scene group comes first with orders 0, 2, 2 and then the overlay group with −1, 0, 5. So
    // Hud at 0 precedes OverlayLow at −1, because the group outweighs the number. World1 and
    // World0 tie at 2, and World1, made first, stays ahead.
    EXPECT_EQ(Canvas::InDrawOrder(), (std::vector<Canvas*>{hud, world1, world0, overlayLow, noCamera, overlayTop}));
}

TEST_F(PanelsTest, RectanglesFollowTheirAnchorsPivotAndParent) {
    GameObject* panel = Make("Panel");
    auto* root = panel->AddComponent<RectTransform>();
    root->SetSizeDelta({200, 100});
    // The rectangle is given relative to the pivot. With the pivot in the middle, a size of 200 by
    // 100 starts at (−100, −50).
    EXPECT_EQ(root->GetRect(), Rect(-100, -50, 200, 100));

    // Stretched over the parent with a margin of 10 by 5 on each side.
    GameObject* fill = Make("Fill", panel);
    auto* stretched = fill->AddComponent<RectTransform>();
    stretched->SetAnchorMin({0, 0});
    stretched->SetAnchorMax({1, 1});
    stretched->SetSizeDelta({-20, -10});
    // With the anchors at opposite corners, sizeDelta is added to the parent's size: 200 − 20 =
    // 180 and 100 − 10 = 90.
    EXPECT_EQ(stretched->GetSize(), Vector2(180, 90));
    ExpectNear(fill->GetTransform()->LocalPosition(), {0, 0, 0});

    // Pinned to the parent's upper right corner by its own upper right corner, 10 right and 5 up;
    // its local z is its own.
    GameObject* badge = Make("Badge", panel);
    // Set before the RectTransform is added, to show that neither adding it nor the later layout
    // changes resets z.
    badge->GetTransform()->SetLocalPosition({0, 0, -0.5f});
    auto* corner = badge->AddComponent<RectTransform>();
    corner->SetSizeDelta({30, 20});
    corner->SetAnchorMin({1, 1});
    corner->SetAnchorMax({1, 1});
    corner->SetPivot({1, 1});
    corner->SetAnchoredPosition({10, 5});
    // The parent's upper right corner is at (100, 50) from its centre; adding the anchored
    // position (10, 5) gives (110, 55).
    ExpectNear(badge->GetTransform()->LocalPosition(), {110, 55, -0.5f});
    // With the pivot in its own upper right corner, the rectangle extends left and down from it,
    // so it starts at (−30, −20).
    EXPECT_EQ(corner->GetRect(), Rect(-30, -20, 30, 20));

    // Growing the parent moves the pinned child and stretches the filling one.
    root->SetSizeDelta({300, 100});
    // The parent's right edge moves from 100 to 150, so the badge goes to 160. Nobody touches the
    // children: they have to follow from the parent's change.
    ExpectNear(badge->GetTransform()->LocalPosition(), {160, 55, -0.5f});
    EXPECT_EQ(stretched->GetSize(), Vector2(280, 90));

    stretched->SetSize({100, 90});
    // Setting a size keeps the anchors and solves for sizeDelta: 100 − 300 = −200 and 90 − 100 =
    // −10.
    EXPECT_EQ(stretched->GetSizeDelta(), Vector2(-200, -10));
    EXPECT_EQ(stretched->GetRect().Center(), Vector2(0, 0));

    // A bottom-pivoted row: its lower edge sits at its own local y 0.
    auto* row = Make("Row", panel)->AddComponent<RectTransform>();
    row->SetPivot({0.5f, 0});
    EXPECT_FLOAT_EQ(row->GetRect().y, 0.0f);
}

}  // namespace
