// The feeders that publish scene facts to the shaders: what each writes, where, and when it stops.

#include "effects/GlobalShaderFeeders.h"

#include <cmath>

#include "core/MaterialPropertyBlockDictionary.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Shader.h"
#include "platform/scene/Journal.h"
#include "tests/input/HandRig.h"

using namespace Velmora;
using Engine::Shader;
using Engine::Vector3;
using Engine::Vector4;

namespace {

// Compares each component within 1e-4, since rotated directions carry rounding error. The label
// tells which vector failed when one test checks several.
void ExpectVector(const Vector4& actual, const Vector4& expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
    EXPECT_NEAR(actual.w, expected.w, 1e-4f) << what;
}

// The world, the tracking runtime rt, Steps and both hands come from HandRig. Shader globals are
// shared by everything that reads them, so tests seed or overwrite the values they depend on.
struct FeedersTest : ::testing::Test, InputTesting::HandRig {
    // An object built inactive, so that the test sets the fields before the creation calls.
    Engine::GameObject* Inactive(const char* name, Vector3 at = {}) {
        Engine::GameObject* o = world.CreateGameObject(name);
        o->SetActive(false);
        o->GetTransform()->SetPosition(at);
        return o;
    }

    // Builds a cone at (1, 2, 3) turned 90 degrees about y, which swings forward from +z to +x.
    // The light supplies the angle and range. It is handed back through lightOut, which must not
    // be null, so that a test can animate it.
    ShaderGlobalLightRevealFeeder* Reveal(RevealSource source, float spotAngle, Engine::Light** lightOut) {
        Engine::GameObject* o = Inactive("Reveal", {1, 2, 3});
        o->GetTransform()->SetRotation(Engine::Quaternion::Euler(0, 90, 0));
        Engine::Light* light = o->AddComponent<Engine::Light>();
        light->spotAngle = spotAngle;
        light->range = 3.5f;
        auto* feeder = o->AddComponent<ShaderGlobalLightRevealFeeder>();
        feeder->revealSource = source;
        // Activation comes last, so the feeder starts with its source, angle and range already
        // set.
        o->SetActive(true);
        *lightOut = light;
        return feeder;
    }
};

}  // namespace

// The angle is published as the cosine of half the spot angle: 60 degrees gives cos 30 =
// 0.8660254. With a transform as the source there is only one cone, so it goes to the left side
// and the right side is cleared.
TEST_F(FeedersTest, RevealConeFollowsTheLightAndTransformSourceZeroesTheRightSide) {
    Engine::Light* light = nullptr;
    Reveal(RevealSource::Transform, 60.0f, &light);
    // Stale right-side values from an earlier scene must be overwritten with zero.
    Shader::SetGlobalVector(ShaderGlobalLightRevealFeeder::ORIGIN_RIGHT, Vector4(9, 9, 9, 9));
    Steps(1);
    // The feeder switches the light component off but goes on reading its fields, as the cases
    // below show.
    EXPECT_FALSE(light->IsEnabled()) << "the light only holds the cone";
    EXPECT_NEAR(Shader::GetGlobalFloat(ShaderGlobalLightRevealFeeder::LIGHT_REVEAL_ANGLE), 0.8660254f, 1e-5f);
    EXPECT_FLOAT_EQ(Shader::GetGlobalFloat(ShaderGlobalLightRevealFeeder::LIGHT_REVEAL_RANGE), 3.5f);
    ExpectVector(Shader::GetGlobalVector(ShaderGlobalLightRevealFeeder::ORIGIN_LEFT), {1, 2, 3, 0}, "left origin");
    ExpectVector(Shader::GetGlobalVector(ShaderGlobalLightRevealFeeder::VIEWDIR_LEFT), {1, 0, 0, 0}, "left dir");
    ExpectVector(Shader::GetGlobalVector(ShaderGlobalLightRevealFeeder::ORIGIN_RIGHT), {}, "right origin");
    ExpectVector(Shader::GetGlobalVector(ShaderGlobalLightRevealFeeder::VIEWDIR_RIGHT), {}, "right dir");

    // The cone's edges: animating the light animates the reveal, down to a closed and a flat cone.
    struct Case {
        float spotAngle, cosHalf;
    };
    // Half angles of 0, 45 and 90 degrees give cosines of 1, 0.7071 and 0.
    for (const Case c : {Case{0.0f, 1.0f}, Case{90.0f, std::sqrt(0.5f)}, Case{180.0f, 0.0f}}) {
        light->spotAngle = c.spotAngle;
        // Reuses the angle as the range, so each case also expects a new range, zero included.
        light->range = c.spotAngle;
        Steps(1);
        EXPECT_NEAR(Shader::GetGlobalFloat(ShaderGlobalLightRevealFeeder::LIGHT_REVEAL_ANGLE), c.cosHalf, 1e-5f)
            << "spot angle " << c.spotAngle;
        EXPECT_FLOAT_EQ(Shader::GetGlobalFloat(ShaderGlobalLightRevealFeeder::LIGHT_REVEAL_RANGE), c.spotAngle);
    }
}

// The reveal object still stands at (1, 2, 3), but with hands as the source its transform must not
// show up in the result.
TEST_F(FeedersTest, RevealFromTheHandsUsesEachPalmAndItsForward) {
    rt.SetControllers(Engine::Controller::BothControllers, Engine::Controller::BothControllers);
    rt.SetNodePose(Engine::TrackedNode::LeftHand, {{-0.3f, 1.2f, 0.4f}, Engine::Quaternion::Identity()});
    // Turned the other way from the left hand, so that swapped sides would fail on direction as
    // well as on position.
    rt.SetNodePose(Engine::TrackedNode::RightHand, {{0.3f, 1.1f, 0.5f}, Engine::Quaternion::Euler(0, -90, 0)});
    Engine::Light* light = nullptr;
    Reveal(RevealSource::Hands, 40.0f, &light);
    Steps(3);
    const Vector3 forward(0, 0, 1);
    // Expected values are read from each controller's palm rather than from the node poses set
    // above, because the palm is what the feeder follows.
    for (const InputTesting::RigHand* h : {&Left(), &Right()}) {
        const bool left = h == &Left();
        const char* side = left ? "left" : "right";
        ExpectVector(Shader::GetGlobalVector(left ? ShaderGlobalLightRevealFeeder::ORIGIN_LEFT
                                                  : ShaderGlobalLightRevealFeeder::ORIGIN_RIGHT),
                     Vector4(h->controller->HandPosition(), 0), side);
        ExpectVector(Shader::GetGlobalVector(left ? ShaderGlobalLightRevealFeeder::VIEWDIR_LEFT
                                                  : ShaderGlobalLightRevealFeeder::VIEWDIR_RIGHT),
                     Vector4(h->controller->HandPalmRotation() * forward, 0), side);
    }
    EXPECT_GT(Vector3::Distance(Left().controller->HandPosition(), Right().controller->HandPosition()), 0.3f)
        << "the two sides must differ for the check to mean anything";
}

// The feeder writes its globals when created and then disables itself, so the object must be
// placed, scaled and given its power before it is activated.
TEST_F(FeedersTest, WhirlIsWrittenOnceAsPlacedAtCreation) {
    Engine::GameObject* o = Inactive("Whirl", {0.5f, 1, -2});
    // Three different factors, so that taking the wrong axis would show. Only x counts: the
    // expected 1.6 and 2.0 are 0.8 and 1.0 times 2.
    o->GetTransform()->SetLocalScale({2, 3, 4});
    auto* whirl = o->AddComponent<GlobalShaderWhirlFeeder>();
    whirl->power = 3.0f;
    o->SetActive(true);
    Steps(1);
    // Moved after the single write; the origin expected below is still the first position.
    o->GetTransform()->SetPosition({7, 7, 7});
    Steps(2);
    EXPECT_FALSE(whirl->IsEnabled());
    ExpectVector(Shader::GetGlobalVector(GlobalShaderWhirlFeeder::RANGE), {1.6f, 2.0f, 0, 0}, "range × scale.x");
    ExpectVector(Shader::GetGlobalVector(GlobalShaderWhirlFeeder::ORIGIN), {0.5f, 1, -2, 0}, "origin, not the move");
    EXPECT_FLOAT_EQ(Shader::GetGlobalFloat(GlobalShaderWhirlFeeder::POW), 3.0f);
}

// The vector's w holds the world scale along x, here 2 × 1.5 = 3. The parent's scale also
// stretches the child's offset: (1, 0, 0) + 2 × (0, 1, 0) = (1, 2, 0).
TEST_F(FeedersTest, TransformPositionCarriesTheWorldScaleX) {
    Engine::GameObject* parent = Inactive("Parent", {1, 0, 0});
    parent->GetTransform()->SetLocalScale({2, 2, 2});
    Engine::GameObject* o = world.CreateGameObject("Feeder", nullptr, parent->GetTransform());
    o->GetTransform()->SetLocalPosition({0, 1, 0});
    o->GetTransform()->SetLocalScale({1.5f, 9, 9});
    // The child is inactive through its parent, so the name is in place before the feeder first
    // runs.
    o->AddComponent<GlobalShaderTransformPositionFeeder>()->vectorName = "_Beacon";
    parent->SetActive(true);
    Steps(1);
    ExpectVector(Shader::GetGlobalVector("_Beacon"), {1, 2, 0, 3}, "position and world scale x");
    parent->GetTransform()->SetPosition({0, 0, 5});
    Steps(1);
    ExpectVector(Shader::GetGlobalVector("_Beacon"), {0, 2, 5, 3}, "follows every frame");
}

// The intensity global outlives the portal, so each way of ending the feed has to put it back to
// zero. Otherwise the shaders would keep the last value fed.
TEST_F(FeedersTest, EyePortalIntensityIsZeroAtStartAfterStopAndWhenDisabled) {
    // A leftover from an earlier portal, different from the 0.8 fed below.
    Shader::SetGlobalFloat(GlobalShaderEyePortal::EYE_OCLUSSION_INTENSITY, 0.7f);
    Engine::GameObject* o = Inactive("Eye", {0, 1, 2});
    auto* eye = o->AddComponent<GlobalShaderEyePortal>();
    eye->intensity = 0.8f;
    eye->fade = 0.3f;
    o->SetActive(true);
    Steps(1);
    const auto intensity = [] { return Shader::GetGlobalFloat(GlobalShaderEyePortal::EYE_OCLUSSION_INTENSITY); };
    EXPECT_FLOAT_EQ(intensity(), 0.8f) << "reset on its first frame, then fed";
    EXPECT_FLOAT_EQ(Shader::GetGlobalFloat(GlobalShaderEyePortal::EYE_OCLUSSION_FADE), 0.3f);
    const Engine::Matrix4x4 m = Shader::GetGlobalMatrix(GlobalShaderEyePortal::EYE_OCLUSSION_MATRIX);
    // The portal stands at (0, 1, 2), so its own position must map to the origin.
    EXPECT_TRUE(m.MultiplyPoint3x4({0, 1, 2}) == Vector3()) << "world to the portal's local space";

    // Disables the component and writes the zero within the call, with no frame in between.
    eye->StopFeeding();
    EXPECT_FALSE(eye->IsEnabled());
    EXPECT_FLOAT_EQ(intensity(), 0.0f);
    Steps(2);
    EXPECT_FLOAT_EQ(intensity(), 0.0f) << "a stopped feeder writes nothing more";

    // Stopping is not final: enabling the component again resumes the feed on the next frame.
    eye->SetEnabled(true);
    Steps(1);
    EXPECT_FLOAT_EQ(intensity(), 0.8f);
    eye->SetEnabled(false);
    EXPECT_FLOAT_EQ(intensity(), 0.0f) << "disabling resets";
    eye->SetEnabled(true);
    // Brings the intensity back to 0.8 first, so that the zero checked after the destruction
    // cannot be left over from the disabling above.
    Steps(1);
    world.Destroy(o);
    Steps(1);
    EXPECT_FLOAT_EQ(intensity(), 0.0f) << "destruction resets";
}

// Runs two feeders over the same renderers, one writing once and one every frame. Their matrix
// names differ, so both matrices live side by side in each renderer's block.
TEST_F(FeedersTest, MatrixGoesIntoEachRenderersSharedBlockAndFollowsOnlyWhenAsked) {
    Engine::Renderer* a = world.CreateGameObject("A")->AddComponent<Engine::MeshRenderer>();
    Engine::Renderer* b = world.CreateGameObject("B")->AddComponent<Engine::MeshRenderer>();
    // Another writer's value in the same block must survive.
    MaterialPropertyBlockDictionary::GetProp(a->GetInstanceID()).SetFloat("_Other", 4.0f);
    for (const bool everyFrame : {false, true}) {
        Engine::GameObject* o = Inactive(everyFrame ? "Follows" : "Once", {1, 2, 3});
        auto* feeder = o->AddComponent<GlobalShaderMatrixFeeder>();
        // The null in the middle must be skipped without ending the loop, or b would get no
        // matrix.
        feeder->renderers = {a, nullptr, b};
        feeder->matrixName = everyFrame ? "_Follow" : "_Once";
        feeder->inverseMatrix = everyFrame;
        feeder->updateEveryFrame = everyFrame;
        o->SetActive(true);
        Steps(1);
        // Moved after the first write. Only the feeder that updates every frame picks up the new
        // place; the other has disabled itself.
        o->GetTransform()->SetPosition({4, 5, 6});
        Steps(1);
        EXPECT_EQ(feeder->IsEnabled(), everyFrame);
        // These are the images of the origin. The one-time matrix is local to world as first
        // placed, giving (1, 2, 3). The following one is the inverse at (4, 5, 6), giving (-4, -5,
        // -6).
        const Vector3 expected = everyFrame ? Vector3(-4, -5, -6) : Vector3(1, 2, 3);
        for (Engine::Renderer* r : {a, b}) {
            const auto m = r->GetEffectiveMatrix(feeder->matrixName);
            ASSERT_TRUE(m.has_value());
            EXPECT_TRUE(m->MultiplyPoint3x4(Vector3()) == expected) << feeder->matrixName;
        }
    }
    // Holds only if the feeder adds to the block from the dictionary; setting a fresh block on the
    // renderer would drop this value.
    EXPECT_EQ(a->GetEffectiveFloat("_Other"), 4.0f);
}

// Unlike the matrix feeder, this one writes to the material and not to a renderer's block, so the
// value reaches renderers it was never given.
TEST_F(FeedersTest, CenterPointGoesOnTheSharedMaterialOnlyWithBothEnds) {
    Engine::Material material;
    auto* first = world.CreateGameObject("First")->AddComponent<Engine::MeshRenderer>();
    auto* second = world.CreateGameObject("Second")->AddComponent<Engine::MeshRenderer>();
    first->SetSharedMaterial(&material);
    second->SetSharedMaterial(&material);
    Engine::Transform* reference = world.CreateGameObject("Centre")->GetTransform();
    reference->SetPosition({3, 1, 4});
    auto* feeder = world.CreateGameObject("Feeder")->AddComponent<ShaderPositionFeeder>();
    feeder->renderer = first;
    Steps(1);
    EXPECT_FALSE(material.HasProperty(ShaderPositionFeeder::CENTER_POINT)) << "no reference: nothing written";
    // Set while the feeder is running. A missing reference only skips the write for that frame;
    // the feeder stays ready and writes on the next one.
    feeder->positionRefenrece = reference;
    Steps(1);
    // Read through the second renderer, which the feeder does not know.
    const auto seen = second->GetEffectiveVector(ShaderPositionFeeder::CENTER_POINT);
    ASSERT_TRUE(seen.has_value()) << "every renderer sharing the material sees it";
    ExpectVector(*seen, {3, 1, 4, 0}, "centre point");
}

namespace {
// Collects the object named in each "Revealed" note, in order of arrival and with repeats kept, so
// a second reveal of the same object would show. The names are copied into strings of its own.
struct RevealedNames : Engine::IJournalSink {
    std::vector<std::string> names;
    void OnNote(const Engine::JournalNote& n) override {
        if (n.what != "Revealed") return;
        for (const Engine::JournalValue& v : n.values)
            if (v.name == "object") names.emplace_back(v.text);
    }
};
}  // namespace

TEST_F(FeedersTest, HiddenObjectsAreRevealedOnceEachWhenInsideTheConeUpToItsEdge) {
    // Declared before the journal scope that points to it, so that it is destroyed after that
    // scope ends.
    RevealedNames revealed;
    Engine::JournalSinkScope journal{&revealed};
    // The cone stands at (1, 2, 3) looking along +x, 60 degrees wide (30 each side), 3.5 m long.
    struct Case {
        const char* name;
        Vector3 offset;
    };
    // Half a degree to either side of the 30 degree edge, in radians. At 2 m, the inside target is
    // offset by about 1.74 along the axis and 0.98 across it.
    const float inside = 29.5f * 0.017453292f, outside = 30.5f * 0.017453292f;
    const Case cases[] = {
        {"Ahead", {2, 0, 0}},
        {"JustInsideTheEdge", {2 * std::cos(inside), 0, 2 * std::sin(inside)}},
        {"JustOutsideTheEdge", {2 * std::cos(outside), 0, 2 * std::sin(outside)}},
        {"AtTheRange", {3.49f, 0, 0}},
        {"BeyondTheRange", {3.51f, 0, 0}},
        {"Behind", {-1, 0, 0}},
    };
    // Set up by hand rather than through Reveal, because the targets and the zero range must be in
    // place before the object is activated.
    Engine::GameObject* o = Inactive("Reveal", {1, 2, 3});
    o->GetTransform()->SetRotation(Engine::Quaternion::Euler(0, 90, 0));
    Engine::Light* light = o->AddComponent<Engine::Light>();
    light->spotAngle = 60.0f;
    light->range = 0.0f;  // faded out: reveals nothing yet
    auto* feeder = o->AddComponent<ShaderGlobalLightRevealFeeder>();
    feeder->revealSource = RevealSource::Transform;
    for (const Case& c : cases) {
        Engine::GameObject* target = world.CreateGameObject(c.name);
        // The targets are bare objects without renderer or collider, so their position alone
        // decides whether they are inside.
        target->GetTransform()->SetPosition(Vector3(1, 2, 3) + c.offset);
        feeder->revealTargets.emplace_back(target);
    }
    o->SetActive(true);
    Steps(2);
    EXPECT_TRUE(revealed.names.empty()) << "a cone of no range reveals nothing";
    light->range = 3.5f;
    // The first of these frames is enough to reveal; the others would add the names again if an
    // object could be revealed twice.
    Steps(3);
    // The names come in the order of revealTargets. The target at 3.49 m is within the 3.5 m range
    // and the one at 3.51 m is not.
    EXPECT_EQ(revealed.names, (std::vector<std::string>{"Ahead", "JustInsideTheEdge", "AtTheRange"}));
}
