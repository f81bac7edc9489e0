// The sections of a sectioned scene: the nearest section to the head, the three proximity values at
// the borders and beyond the ends, the gradient tint and the fade of the sections' renderers.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/MaterialPropertyBlockDictionary.h"
#include "interactivity/sections/SectionsInteractivityManager.h"
#include "platform/base/Log.h"
#include "platform/reflect/ContentDiagnostics.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "tests/interactivity/MomentRig.h"

using namespace Velmora;
using Engine::Color;
using Engine::TrackedNode;
using Engine::Vector3;

namespace {

const Color RED{1, 0, 0, 1}, GREEN{0, 1, 0, 1}, BLUE{0, 0, 1, 1};

// Sections lie along the world's x axis at the head's height; the head looks along +z.
struct SectionsTest : ::testing::Test, MomentTesting::MomentRig {
    Engine::Scene* scene = world.CreateScene("Story_040_HillDrive");
    std::vector<std::unique_ptr<Engine::Material>> materials;

    Engine::MeshRenderer* Renderer(const char* name, Engine::Transform* parent, const Color& color) {
        materials.push_back(std::make_unique<Engine::Material>(Engine::Shader::Declare("Test/Unlit")));
        materials.back()->SetColor("_Color", color);
        auto* r = world.CreateGameObject(name, scene, parent)->AddComponent<Engine::MeshRenderer>();
        r->SetSharedMaterial(materials.back().get());
        return r;
    }
    // A section from x = left to x = right, with one renderer of its own under "Body".
    InteractiveSection Section(const char* name, float left, float right, const Color& color,
                               const Color& bodyColor = Color::White()) {
        Engine::Transform* root = world.CreateGameObject(name, scene)->GetTransform();
        InteractiveSection s;
        s.leftBorder = world.CreateGameObject("Left", scene, root)->GetTransform();
        s.leftBorder->SetPosition({left, 1.6f, 0.0f});
        s.rightBorder = world.CreateGameObject("Right", scene, root)->GetTransform();
        s.rightBorder->SetPosition({right, 1.6f, 0.0f});
        s.sectionColor = color;
        Engine::Transform* body = world.CreateGameObject("Body", scene, root)->GetTransform();
        Renderer("Mesh", body, bodyColor);
        s.rendererContainersToTrigger.emplace_back(body);
        return s;
    }
    SectionsInteractivityManager* Manager(std::vector<InteractiveSection> sections) {
        auto* m = world.CreateGameObject("Sections", scene)->AddComponent<SectionsInteractivityManager>();
        m->sections = std::move(sections);
        return m;
    }
    Engine::Renderer* BodyOf(const SectionsInteractivityManager& m, size_t section) const {
        return m.sections[section].renderersToTrigger.at(0).Get();
    }
    void HeadAt(float x, float z = 0.0f) {
        rt.SetNodePose(TrackedNode::Head, {{x, 1.6f, z}, Engine::Quaternion::Identity()});
        Steps(1);
    }
    static Color DrawnColor(const Engine::Renderer* r) { return r->GetEffectiveColor("_Color").value_or(Color()); }
};

}  // namespace

// One section whose borders are 1 m apart: pushed out by 0.2 on either side it is 1.4 m long, and a
// value reaches 0 at 1.4 / 2.25 ≈ 0.622 m from the nearer pushed-out border, inside or beyond.
TEST_F(SectionsTest, TheThreeValuesAtTheBordersInsideAndBeyondTheEnds) {
    SectionsInteractivityManager* m = Manager({Section("Only", 0.0f, 1.0f, GREEN)});
    const float zero = 1.4f / 2.25f;
    struct Case {
        float x;
        float expected;
        const char* where;
    } cases[] = {
        {-0.2f, 1.0f, "on the pushed-out left border"},
        {1.2f, 1.0f, "on the pushed-out right border"},
        {0.0f, 1.0f - 0.2f / zero, "on the authored left border"},
        {0.1f, 1.0f - 0.3f / zero, "inside, 0.3 m from the left end"},
        {0.5f, 0.0f, "halfway: 0.7 m from either end is past 0.622 m"},
        {-0.5f, 1.0f - 0.3f / zero, "0.3 m beyond the left end"},
        {1.5f, 1.0f - 0.3f / zero, "0.3 m beyond the right end"},
        {-0.9f, 0.0f, "0.7 m beyond the left end"},
        {5.0f, 0.0f, "far beyond the right end"},
    };
    for (const Case& c : cases) {
        HeadAt(c.x);
        EXPECT_NEAR(m->HeadDistancePercentage(), c.expected, 1e-4f) << c.where;
        HeadAt(c.x, 3.0f);
        EXPECT_NEAR(m->HeadDistancePercentage(), c.expected, 1e-4f)
            << c.where << ", 3 m to the side: only the foot counts";
    }
    EXPECT_NEAR(m->SectionLength(), 1.4f, 1e-5f);

    // The palms are measured the same way, untracked or not (their last pose counts).
    rt.SetNodePose(TrackedNode::LeftHand, {{-0.2f, 1.3f, 0.3f}, Engine::Quaternion::Identity()});
    rt.SetNodePose(TrackedNode::RightHand, {{1.5f, 1.3f, 0.3f}, Engine::Quaternion::Identity()});
    HeadAt(0.5f);
    const float left = m->LeftHandDistancePercentage(), right = m->RightHandDistancePercentage();
    EXPECT_NEAR(left, 1.0f, 0.05f) << "at the pushed-out left border";
    EXPECT_NEAR(right, 1.0f - 0.3f / zero, 0.05f) << "0.3 m beyond the right end";
    rt.SetNodeTracked(TrackedNode::RightHand, false);
    HeadAt(0.5f);
    EXPECT_FLOAT_EQ(m->RightHandDistancePercentage(), right);
    const SectionProximity p = m->Proximity();
    EXPECT_EQ(p.head, m->HeadDistancePercentage());
    EXPECT_EQ(p.leftHand, left);
    EXPECT_EQ(p.rightHand, right);
}

// Midpoints at x = 2.5, 0.5 and 1.5, listed out of spatial order so that a tie cannot be told
// apart by position.
TEST_F(SectionsTest, TheNearestSectionIsCurrentTiesGoToTheEarlierInTheListAndTheJournalFollowsTheHead) {
    SectionsInteractivityManager* m = Manager(
        {Section("East", 2.0f, 3.0f, RED), Section("West", 0.0f, 1.0f, BLUE), Section("Middle", 1.0f, 2.0f, GREEN)});
    HeadAt(0.4f);
    EXPECT_EQ(m->CurrentSectionIndex(), 1);
    EXPECT_EQ(m->OrderedSections(), (std::vector<int>{1, 2, 0}));
    HeadAt(2.0f);
    EXPECT_EQ(m->CurrentSectionIndex(), 0) << "East and Middle are 0.5 m away: East is listed first";
    HeadAt(1.0f);
    EXPECT_EQ(m->CurrentSectionIndex(), 1) << "West and Middle are 0.5 m away: West is listed first";
    HeadAt(2.9f);
    EXPECT_EQ(m->CurrentSectionIndex(), 0);
    HeadAt(4.0f);  // beyond East's pushed-out right border (3.2)
    EXPECT_EQ(m->CurrentSectionIndex(), 0) << "there is always a nearest section";
    EXPECT_EQ(m->SectionTheHeadIsIn(), -1);

    std::vector<std::string> seen;
    for (const MomentTesting::Note& n : notes.all)
        if (n.subsystem == "Sections") seen.push_back(n.what);
    EXPECT_EQ(seen,
              (std::vector<std::string>{"Entered", "Left", "Entered", "Left", "Entered", "Left", "Entered", "Left"}))
        << "West, East, West, East, then out of the row";
    EXPECT_EQ(notes.all.front().scene, "Story_040_HillDrive");
}

TEST_F(SectionsTest, EachGradientRunsFromTheNextSectionsColourToThePreviousOnesAndTintsTheRenderers) {
    // Listed right to left: the next section lies on a section's left.
    SectionsInteractivityManager* m = Manager(
        {Section("East", 2.0f, 3.0f, RED), Section("Middle", 1.0f, 2.0f, GREEN), Section("West", 0.0f, 1.0f, BLUE)});
    Engine::Transform* tinted = world.CreateGameObject("Tinted", scene)->GetTransform();
    Engine::MeshRenderer* own = tinted->GetGameObject()->AddComponent<Engine::MeshRenderer>();
    Engine::MeshRenderer* below = Renderer("Below", tinted, Color::White());
    m->rendererContainersToColorize.emplace_back(tinted);
    m->interactionPercentage = 0.5f;
    m->deactivationColor = Color::Black();
    HeadAt(1.5f);

    const Engine::Gradient& middle = m->sections[1].SectionGradient();
    EXPECT_EQ(middle.Evaluate(0.0f), BLUE);
    EXPECT_EQ(middle.Evaluate(0.2f), GREEN);
    EXPECT_EQ(middle.Evaluate(0.8f), GREEN);
    EXPECT_EQ(middle.Evaluate(1.0f), RED);
    EXPECT_EQ(m->sections[0].SectionGradient().Evaluate(1.0f), RED) << "the first ends with its own colour";
    EXPECT_EQ(m->sections[2].SectionGradient().Evaluate(0.0f), BLUE) << "the last starts with its own colour";

    ASSERT_EQ(m->RenderersToColorize().size(), 2u);
    EXPECT_EQ(m->RenderersToColorize()[0].Get(), own) << "the container's own renderer first";
    EXPECT_EQ(DrawnColor(own), Color(0.0f, 0.5f, 0.0f, 1.0f)) << "halfway from black to the section's green";
    EXPECT_EQ(DrawnColor(below), Color(0.0f, 0.5f, 0.0f, 1.0f));

    // Middle and West tie at x = 1; Middle is listed first. Its foot is 0.2 m from the pushed-out
    // left border (0.8): 1/7 of the way, inside the blend from blue (0) to green (0.2).
    HeadAt(1.0f);
    ASSERT_EQ(m->CurrentSectionIndex(), 1);
    const float g = (0.2f / 1.4f) / 0.2f;
    const Color expected = Color::Lerp(Color::Black(), Color::Lerp(BLUE, GREEN, g), 0.5f);
    EXPECT_EQ(DrawnColor(own), expected);
}

// The default fade curve eases from full brightness at 0 m to nothing at 2 m.
TEST_F(SectionsTest, SectionsFadeWithTheirDistanceFromTheHeadWithoutCompoundingAndAreSwitchedOffWhenDisabled) {
    SectionsInteractivityManager* m = Manager({Section("Only", -0.5f, 0.5f, GREEN, Color(0.8f, 0.4f, 0.2f, 1.0f))});
    HeadAt(0.0f);
    Engine::Renderer* body = BodyOf(*m, 0);
    EXPECT_TRUE(body->IsEnabled());
    EXPECT_EQ(DrawnColor(body), Color(0.8f, 0.4f, 0.2f, 1.0f)) << "full brightness at 0 m";

    HeadAt(0.0f, 1.0f);  // 1 m away: the curve gives 0.5
    Steps(10);
    EXPECT_EQ(DrawnColor(body), Color(0.4f, 0.2f, 0.1f, 1.0f)) << "the value halved once, not again every frame";

    // Another writer of the shared block (a renderer track) puts a new base colour there each frame.
    Engine::MaterialPropertyBlock& block = MaterialPropertyBlockDictionary::GetProp(body->GetInstanceID());
    block.SetColor("_Color", BLUE);
    Steps(1);
    EXPECT_EQ(DrawnColor(body), Color(0.0f, 0.0f, 0.5f, 1.0f));

    HeadAt(0.0f, 2.0f);
    EXPECT_FALSE(body->IsEnabled()) << "2 m away";
    HeadAt(0.0f, 5.0f);
    EXPECT_FALSE(body->IsEnabled());
    HeadAt(0.0f, 0.5f);
    EXPECT_TRUE(body->IsEnabled()) << "switched on again when it comes back within reach";

    m->SetEnabled(false);
    EXPECT_FALSE(body->IsEnabled());
    EXPECT_EQ(notes.Count("Left"), 1u);

    Engine::CaptureSink log;
    InteractiveSection never;
    never.SetRenderersColorValue(0.5f);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "TriggerablePlane was never initialized"));
}

TEST_F(SectionsTest, ContentWithoutSectionsOrWithoutABorderIsReportedAndDoesNothing) {
    Engine::ContentDiagnostics empty;
    SectionsInteractivityManager* none = Manager({});
    none->CheckContent("scenes/S.scene.json", "/objects/0/components/0", empty);
    EXPECT_TRUE(empty.Contains(Engine::DiagnosticSeverity::Error, "at least one section"));

    std::vector<InteractiveSection> sections{Section("A", 0.0f, 1.0f, RED), Section("B", 1.0f, 2.0f, GREEN)};
    sections[1].rightBorder = nullptr;
    SectionsInteractivityManager* m = Manager(sections);
    Engine::ContentDiagnostics broken;
    m->CheckContent("scenes/S.scene.json", "/objects/0/components/0", broken);
    ASSERT_EQ(broken.ErrorCount(), 1u);
    EXPECT_EQ(broken.All()[0].pointer, "/objects/0/components/0/sections/1/rightBorder");

    Engine::CaptureSink log;
    HeadAt(1.6f);  // nearer B's midpoint, but B cannot be placed
    EXPECT_EQ(m->CurrentSectionIndex(), 0);
    EXPECT_EQ(none->CurrentSection(), nullptr);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "has no sections"));
}
