/*
 * Checks how renderers find the shader values they draw with, who owns which material, and how
 * bounds and line points are placed in the world. A value is looked up in the slot's property
 * block, then the renderer's block, then the material, then the shader globals, and the first
 * level that has it wins. Blocks are copied into a renderer, while shared materials are held by
 * pointer, so later edits reach a renderer only through the material. The last two tests feed JSON
 * to materials and components and check the fields that result.
 */
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/base/Log.h"
#include "platform/reflect/JsonReader.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/MaterialPropertyBlock.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ReflectionProbe.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/scene/World.h"

namespace Engine {
namespace {

// Compares each component to within 1e-4, because rotated and scaled positions carry rounding
// error; the label tells which check failed.
void ExpectNear(const Vector3& got, const Vector3& want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
    EXPECT_NEAR(got.z, want.z, 1e-4f) << what;
}

// Gives each test a fresh world and one named material. The material belongs to the fixture and
// not to the world, so destroying a renderer leaves it alive.
struct RenderFixture : ::testing::Test {
    World world;
    Material shared{Shader::Declare("Test/Lit")};

    RenderFixture() { shared.SetName("Lit"); }

    // The number of material slots is the length of the list, so an empty list gives a renderer
    // with no slots at all.
    template <class R = MeshRenderer>
    R* MakeRenderer(const std::string& name, std::vector<Material*> materials) {
        R* r = world.CreateGameObject(name)->AddComponent<R>();
        r->SetSharedMaterials(materials);
        return r;
    }
};

// Runs one lookup per case with the value present at different levels. The renderer is reused, so
// each pass must replace both of its blocks.
TEST_F(RenderFixture, EffectiveValueTakesSlotBlockThenBlockThenMaterialThenGlobal) {
    Material second(Shader::Declare("Test/Trail"));
    MeshRenderer* r = MakeRenderer("r", {&shared, &second});
    struct Case {
        std::string name;
        // An empty optional means the value is not set at that level; an empty want means the
        // lookup must report nothing instead of a default.
        std::optional<float> global, material, block, slotBlock;
        std::optional<float> want;
    };
    const std::vector<Case> cases = {
        {"none anywhere", {}, {}, {}, {}, {}},
        {"global only", 1.f, {}, {}, {}, 1.f},
        {"material over global", 1.f, 2.f, {}, {}, 2.f},
        {"block over material", 1.f, 2.f, 3.f, {}, 3.f},
        {"slot block over block", 1.f, 2.f, 3.f, 4.f, 4.f},
        {"slot block without the value falls to block", {}, 2.f, 3.f, {}, 3.f},
        {"block without the value falls to material", {}, 2.f, {}, {}, 2.f},
    };
    MaterialPropertyBlock other;  // keeps the slot block non-empty when the case gives it no value
    other.SetFloat("_SomethingElse", 9.f);
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        // A new property name for each case keeps values left on the material and in the globals
        // by earlier cases out of this one.
        const int id = Shader::PropertyToID("_EffectiveCase" + std::to_string(i));
        if (c.global) Shader::SetGlobalFloat(id, *c.global);
        if (c.material) shared.SetFloat(id, *c.material);
        MaterialPropertyBlock block, slot = other;
        if (c.block) block.SetFloat(id, *c.block);
        if (c.slotBlock) slot.SetFloat(id, *c.slotBlock);
        // When the case has no block value this block is empty, which removes the one set by the
        // previous pass.
        r->SetPropertyBlock(block);
        r->SetPropertyBlock(slot, 0);
        // In "slot block over block" slot 0 sees 4, while slot 1 sees 3 from the renderer's block.
        // In "material over global" slot 0 sees 2 and slot 1 sees the global 1, since its own
        // material lacks the value.
        EXPECT_EQ(r->GetEffectiveFloat(id), c.want) << c.name;
        // Slot 1 has no slot block and another material: only the renderer's block and globals reach it.
        EXPECT_EQ(r->GetEffectiveFloat(id, 1), c.block ? c.block : c.global) << c.name << " (slot 1)";
    }
    // Globals belong to Shader and outlive the fixture, so without this they would still be set in
    // later tests.
    Shader::ClearGlobals();
}

// Values are stored by name and kind together, with colours and vectors sharing a kind. The
// block's blue vector therefore hides the material's red colour, but not its float of the same
// name.
TEST_F(RenderFixture, KindsAreSeparateAndColoursReadAsVectors) {
    MeshRenderer* r = MakeRenderer("r", {&shared});
    shared.SetColor("_Color", Color::Red());
    shared.SetFloat("_Color", 0.25f);  // a float of the same name is another value
    MaterialPropertyBlock block;
    block.SetVector("_Color", {0, 0, 1, 1});
    r->SetPropertyBlock(block);
    EXPECT_EQ(r->GetEffectiveColor("_Color"), Color::Blue());
    EXPECT_EQ(r->GetEffectiveFloat("_Color"), 0.25f);
    // A kind that was not set gives nullopt here, unlike the getters of a block, which fall back
    // to a default.
    EXPECT_EQ(r->GetEffectiveMatrix("_Color"), std::nullopt);

    Texture tex("Textures/Cloud", 32, 32);
    block.SetTexture("_CloudTex", &tex);
    block.SetTexture("_NoiseTex", nullptr);
    block.SetFloatArray("_VisibilityArray", std::vector<float>(256, 0.5f));
    // The renderer holds a copy from the first call, so the entries added since then need a second
    // call to reach it.
    r->SetPropertyBlock(block);
    EXPECT_EQ(r->GetEffectiveTexture("_CloudTex"), &tex);
    ASSERT_TRUE(r->GetEffectiveTexture("_NoiseTex").has_value());  // set to none is still set
    // The outer optional tells whether a value is set and the pointer inside it tells which
    // texture, so a null texture differs from no entry.
    EXPECT_EQ(*r->GetEffectiveTexture("_NoiseTex"), nullptr);
    ASSERT_TRUE(r->GetEffectiveFloatArray("_VisibilityArray"));
    EXPECT_EQ(r->GetEffectiveFloatArray("_VisibilityArray")->size(), 256u);
}

TEST_F(RenderFixture, PropertyBlocksAreCopiedInAndOut) {
    MeshRenderer* r = MakeRenderer("r", {&shared});
    shared.SetFloat("_Value", 1.f);
    MaterialPropertyBlock block;
    block.SetFloat("_Value", 5.f);
    r->SetPropertyBlock(block);
    // Only the caller's block changes here; the renderer keeps its 5 until the block is set again.
    block.SetFloat("_Value", 7.f);  // not applied yet
    EXPECT_EQ(r->GetEffectiveFloat("_Value"), 5.f);
    r->SetPropertyBlock(block);
    EXPECT_EQ(r->GetEffectiveFloat("_Value"), 7.f);

    MaterialPropertyBlock out;
    r->GetPropertyBlock(out);
    EXPECT_FLOAT_EQ(out.GetFloat("_Value"), 7.f);
    // The block handed out is a copy as well. To change one value on a renderer, get the block,
    // edit it and set it back.
    out.SetFloat("_Value", 9.f);
    EXPECT_EQ(r->GetEffectiveFloat("_Value"), 7.f);

    // The shared material was never touched; an empty block removes the override.
    EXPECT_FLOAT_EQ(shared.GetFloat("_Value"), 1.f);
    block.Clear();
    EXPECT_TRUE(block.IsEmpty());
    // With no values in the block, the renderer drops it and the lookup falls through to the
    // material's 1.
    r->SetPropertyBlock(block);
    EXPECT_FALSE(r->HasPropertyBlock());
    EXPECT_EQ(r->GetEffectiveFloat("_Value"), 1.f);
}

// Copying a sheet onto another that holds other kinds, more or fewer values, or nothing, gives
// exactly the source's values.
TEST(MaterialPropertyBlock, ACopyHoldsExactlyTheSourcesValuesWhateverTheDestinationHeld) {
    // Each of the five low bits adds one property, so 9 (1 + 8) gives the floats _A and _D, and 6
    // (2 + 4) gives the colour and the array.
    auto fill = [](MaterialPropertyBlock& b, unsigned what) {
        const float table[] = {1.f, 2.f, 3.f};
        if (what & 1) b.SetFloat("_A", 1.f);
        if (what & 2) b.SetColor("_B", Color(0.f, 1.f, 0.f, 1.f));
        if (what & 4) b.SetFloatArray("_C", table);
        if (what & 8) b.SetFloat("_D", 4.f);
        if (what & 16) b.SetMatrix("_E", Matrix4x4::Identity());
    };
    // Turns a block into strings so that a mismatch prints readably. It records names and kinds in
    // the order ForEach visits them, the value of _A when present, and the length of _C, which is
    // 0 when unset.
    auto described = [](const MaterialPropertyBlock& b) {
        std::vector<std::string> out;
        b.Properties().ForEach([&](int id, ShaderPropertyKind kind) {
            out.push_back(Shader::PropertyName(id) + ":" + std::to_string(static_cast<int>(kind)));
        });
        if (b.HasFloat(Shader::PropertyToID("_A"))) out.push_back(std::to_string(b.GetFloat("_A")));
        out.push_back(std::to_string(b.GetFloatArray("_C").size()));
        return out;
    };
    // Tries all 32 property sets as the source against five destinations: empty, one float, other
    // kinds, two floats, and everything.
    for (unsigned from = 0; from < 32; ++from)
        for (unsigned to : {0u, 1u, 6u, 9u, 31u}) {
            MaterialPropertyBlock source, copy, expected;
            fill(source, from);
            fill(expected, from);
            fill(copy, to);
            // Leaves the destination with a past: if the 99 outlived the Clear, the refill or the
            // copy, it would show up in the description of _A.
            copy.SetFloat("_A", 99.f);
            copy.Clear();
            fill(copy, to);
            copy = source;
            EXPECT_EQ(described(copy), described(expected)) << from << " onto " << to;
            EXPECT_EQ(copy.IsEmpty(), from == 0);
        }
}

TEST(MaterialPropertyBlock, GettersHasAndDefaults) {
    MaterialPropertyBlock b;
    EXPECT_TRUE(b.IsEmpty());
    EXPECT_FALSE(b.HasProperty("_Color"));
    // Reading an unset value gives a default by kind, clear for a colour and identity for a
    // matrix. It adds no entry, as the count of 3 further down shows.
    EXPECT_EQ(b.GetColor("_Color"), Color::Clear());
    EXPECT_EQ(b.GetMatrix("_Matrix"), Matrix4x4::Identity());
    b.SetColor("_Color", Color::Green());
    b.SetMatrix("_Matrix", Matrix4x4::Scale({2, 2, 2}));
    b.SetVectorArray("_HitPositions", std::vector<Vector4>{{1, 0, 0, 0}, {2, 0, 0, 0}});
    EXPECT_TRUE(b.HasProperty("_Color"));
    EXPECT_TRUE(b.HasColor(Shader::PropertyToID("_Color")));
    // HasFloat asks about one kind only, so a colour under that name does not count.
    EXPECT_FALSE(b.HasFloat(Shader::PropertyToID("_Color")));
    EXPECT_EQ(b.GetColor("_Color"), Color::Green());
    EXPECT_EQ(b.GetVector("_Color"), Vector4(0, 1, 0, 1));
    EXPECT_EQ(b.GetMatrix("_Matrix"), Matrix4x4::Scale({2, 2, 2}));
    EXPECT_EQ(b.GetVectorArray("_HitPositions").size(), 2u);
    EXPECT_EQ(b.Properties().Count(), 3u);
    b.SetColor("_Color", Color::White());  // overwriting keeps one value
    EXPECT_EQ(b.Properties().Count(), 3u);
    EXPECT_EQ(b.GetColor("_Color"), Color::White());
    b.Clear();
    EXPECT_TRUE(b.IsEmpty());
    EXPECT_FALSE(b.HasProperty("_Color"));
}

// The first GetMaterial clones the shared material into the renderer's slot, and later calls
// return that same clone. Code that only reads values should use GetSharedMaterial, which makes no
// copy.
TEST_F(RenderFixture, ReadingMaterialMakesOnePrivateCopyAndLeavesTheSharedOneAlone) {
    shared.SetColor("_Color", Color::Red());
    shared.EnableKeyword("RIM");
    MeshRenderer* a = MakeRenderer("a", {&shared});
    MeshRenderer* b = MakeRenderer("b", {&shared});

    EXPECT_FALSE(a->HasPrivateMaterial());
    Material* copy = a->GetMaterial();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, &shared);
    EXPECT_EQ(a->GetMaterial(), copy);  // once
    // The clone has taken the slot, so the shared getter now returns it too and no longer the
    // original.
    EXPECT_EQ(a->GetSharedMaterial(), copy);
    EXPECT_TRUE(a->HasPrivateMaterial());
    EXPECT_NE(copy->GetInstanceID(), shared.GetInstanceID());
    EXPECT_EQ(copy->GetName(), "Lit (Instance)");
    EXPECT_EQ(copy->GetShader(), shared.GetShader());
    EXPECT_EQ(copy->GetColor("_Color"), Color::Red());
    EXPECT_TRUE(copy->IsKeywordEnabled("RIM"));

    copy->SetColor("_Color", Color::Blue());
    // Keywords are copied along with the values, so switching one off on the clone leaves the
    // original's on.
    copy->DisableKeyword("RIM");
    EXPECT_EQ(shared.GetColor("_Color"), Color::Red());
    EXPECT_TRUE(shared.IsKeywordEnabled("RIM"));
    EXPECT_EQ(a->GetEffectiveColor("_Color"), Color::Blue());
    EXPECT_EQ(b->GetEffectiveColor("_Color"), Color::Red());
    EXPECT_EQ(b->GetSharedMaterial(), &shared);

    // Changing the shared material reaches every renderer still using it, not the copy.
    shared.SetColor("_Color", Color::Green());
    EXPECT_EQ(b->GetEffectiveColor("_Color"), Color::Green());
    EXPECT_EQ(a->GetEffectiveColor("_Color"), Color::Blue());

    // The copy goes with its renderer.
    Ref<Material> copyRef(copy);
    // Destroy takes effect in Step, so the clone can be expected gone only after it. The Ref can
    // then report the loss, where the raw pointer could not.
    world.Destroy(a->GetGameObject());
    world.Step();
    EXPECT_TRUE(copyRef.IsMissing());
}

TEST_F(RenderFixture, APrivateCopyOfANewSharedMaterialKeepsTheEarlierCopyAlive) {
    Material other(Shader::Declare("Test/Other"));
    other.SetName("Other");
    MeshRenderer* r = MakeRenderer("r", {&shared});
    Material* first = r->GetMaterial();
    // Assigning a shared material puts it in the slot in place of the first clone, so the renderer
    // counts as having no private material until GetMaterial is called again.
    r->SetSharedMaterial(&other);
    EXPECT_FALSE(r->HasPrivateMaterial());
    Material* second = r->GetMaterial();
    EXPECT_NE(second, first);
    EXPECT_EQ(second->GetName(), "Other (Instance)");
    EXPECT_EQ(first->GetName(), "Lit (Instance)");  // still alive for whoever kept it
}

TEST_F(RenderFixture, MaterialSlotsOutOfRangeAreRefused) {
    // Collects log messages so that the refusals below can be checked by their text.
    CaptureSink log;
    MeshRenderer* none = MakeRenderer("none", {});
    EXPECT_EQ(none->GetSharedMaterial(), nullptr);
    EXPECT_EQ(none->GetMaterial(), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Renderer on none: no material slot 0"));
    MeshRenderer* one = MakeRenderer("one", {&shared});
    MaterialPropertyBlock block;
    block.SetFloat("_Value", 1.f);
    // With one material the only valid slot is 0; the call logs an error and stores nothing.
    one->SetPropertyBlock(block, 3);
    EXPECT_FALSE(one->HasPropertyBlock(3));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no material slot 3 for a property block"));
    EXPECT_EQ(one->GetEffectiveFloat("_Value", 3), std::nullopt);
    // The list and the single getter must hand out the same clone for slot 0, not one each.
    EXPECT_TRUE(one->GetMaterials().size() == 1 && one->GetMaterials()[0] == one->GetMaterial());
}

// Tiling sits in x and y and offset in z and w of a vector named after the texture with _ST added.
// Setting one half must leave the other alone.
TEST_F(RenderFixture, TextureTilingAndOffsetLiveInTheScaleOffsetVector) {
    MeshRenderer* r = MakeRenderer("r", {&shared});
    // With nothing set yet, tiling reads as 1 and offset as 0.
    EXPECT_EQ(shared.GetTextureScale("_MainTex"), Vector2(1, 1));
    EXPECT_EQ(shared.GetTextureOffset("_MainTex"), Vector2(0, 0));
    shared.SetTextureScale("_MainTex", {2, 3});
    shared.SetTextureOffset("_MainTex", {0.1f, 0.2f});
    EXPECT_EQ(shared.GetTextureScale("_MainTex"), Vector2(2, 3));
    EXPECT_EQ(r->GetEffectiveVector("_MainTex_ST"), Vector4(2, 3, 0.1f, 0.2f));
    MaterialPropertyBlock block;
    // A block replaces the whole vector, so the tiling of 2 and 3 has to be repeated to change
    // only the offset.
    block.SetVector("_MainTex_ST", {2, 3, 0.5f, 0.5f});
    r->SetPropertyBlock(block);
    EXPECT_EQ(r->GetEffectiveVector("_MainTex_ST"), Vector4(2, 3, 0.5f, 0.5f));
    EXPECT_EQ(shared.GetTextureOffset("_MainTex"), Vector2(0.1f, 0.2f));
}

// Drawing needs both the component enabled and its object active; losing either one stops it.
TEST_F(RenderFixture, DrawnWhileEnabledAndActive) {
    SkinnedMeshRenderer* r = MakeRenderer<SkinnedMeshRenderer>("hand", {&shared});
    r->mesh = "HandMesh";
    EXPECT_TRUE(r->IsDrawn());
    r->SetEnabled(false);
    EXPECT_FALSE(r->IsDrawn());
    r->SetEnabled(true);
    r->GetGameObject()->SetActive(false);
    EXPECT_FALSE(r->IsDrawn());
    // A block applied while inactive is shown once the object is active again.
    MaterialPropertyBlock block;
    block.SetFloat("_ColorMultiply", 0.5f);
    r->SetPropertyBlock(block);
    r->GetGameObject()->SetActive(true);
    EXPECT_TRUE(r->IsDrawn());
    EXPECT_EQ(r->GetEffectiveFloat("_ColorMultiply"), 0.5f);
}

TEST_F(RenderFixture, BoundsFollowTheTransform) {
    MeshRenderer* r = MakeRenderer("r", {&shared});
    r->boundsCenter = {0, 0, 1};
    r->boundsSize = {1, 2, 4};
    Transform* t = r->GetTransform();
    t->SetPosition({1, 2, 3});
    t->SetRotation(Quaternion::Euler(0, 90, 0));  // local +z goes to world +x
    t->SetLocalScale({2, 2, 2});
    // The centre (0, 0, 1) is scaled to (0, 0, 2), turned to (2, 0, 0) and moved to (3, 2, 3). The
    // size scales to (2, 4, 8), and the quarter turn swaps x and z to give (8, 4, 2).
    const Bounds b = r->GetBounds();
    ExpectNear(b.center, {3, 2, 3}, "center");
    ExpectNear(b.Size(), {8, 4, 2}, "size");
}

TEST_F(RenderFixture, LinePointsInLocalSpaceFollowTheObjectAndBadIndicesAreRefused) {
    CaptureSink log;
    LineRenderer* line = MakeRenderer<LineRenderer>("line", {&shared});
    line->useWorldSpace = false;
    line->SetPositionCount(2);
    // Point 0 is left as SetPositionCount made it, at the origin; the bounds check below relies on
    // that.
    line->SetPosition(1, {0, 0, 1});
    line->GetTransform()->SetPosition({0, 1, 0});
    line->GetTransform()->SetLocalScale({1, 1, 3});
    // The point (0, 0, 1) is scaled to (0, 0, 3) and then moved up to (0, 1, 3).
    ExpectNear(line->GetWorldPosition(1), {0, 1, 3}, "local point");
    const Bounds b = line->GetBounds();
    ExpectNear(b.Min(), {0, 1, 0}, "bounds min");
    ExpectNear(b.Max(), {0, 1, 3}, "bounds max");
    // In world space the stored points are used as they are, and the object's transform is
    // ignored.
    line->useWorldSpace = true;
    ExpectNear(line->GetWorldPosition(1), {0, 0, 1}, "world point");

    // Valid indices are 0 and 1. These two writes and the read of index 7 below are the three
    // logged errors; the writes change nothing and the read returns a zero vector.
    line->SetPosition(2, {5, 5, 5});
    line->SetPosition(-1, {5, 5, 5});
    EXPECT_EQ(line->PositionCount(), 2);
    EXPECT_EQ(line->GetPosition(7), Vector3());
    EXPECT_EQ(log.Count(LogLevel::Error), 3u);
    EXPECT_TRUE(log.Contains("LineRenderer on line: SetPosition index 2 is outside 0..1"));
    // A negative count is treated as 0, which empties the line.
    line->SetPositionCount(-4);
    EXPECT_EQ(line->PositionCount(), 0);

    line->startWidth = 1;
    line->endWidth = 3;
    line->widthMultiplier = 0.5f;
    line->startColor = Color::Black();
    line->endColor = Color::White();
    // Halfway between 1 and 3 is 2, and the multiplier of 0.5 makes it 1.
    EXPECT_FLOAT_EQ(line->WidthAt(0.5f), 1.0f);
    // A position past the end is clamped to 1, giving 3 * 0.5 = 1.5; carrying on along the slope
    // would give 2.5.
    EXPECT_FLOAT_EQ(line->WidthAt(2.0f), 1.5f);
    EXPECT_EQ(line->ColorAt(0.5f), Color(0.5f, 0.5f, 0.5f, 1));
}

// Loading takes two steps: the reader fills the authored fields, then OnLoaded applies them to the
// material. The values are checked only after both.
TEST(MaterialAsset, AuthoredFieldsAreAppliedOnLoad) {
    auto json = Json::parse(R"({
        "shader": "Test/Json Shader",
        "colors": {"_Color": [1, 0, 0, 1]},
        "floats": {"_Intensity": 2.5},
        "vectors": {"_Origin": [1, 2, 3, 0]},
        "textureScales": {"_MainTex": [2, 3]},
        "textureOffsets": {"_MainTex": [0.5, 0]},
        "floatArrays": {"_Weights": [1, 2]},
        "keywords": ["RIM", "FOG"]
    })");
    ContentDiagnostics diagnostics;
    ReadContext context{"resources/Materials/Test.asset.json", &diagnostics};
    Material m;
    JsonReader(context).ReadObject(json, m);
    ASSERT_FALSE(diagnostics.HasErrors());
    m.OnLoaded();
    // Must stop the test on failure, because the comparison below would also hold if both shaders
    // were null.
    ASSERT_NE(Shader::Find("Test/Json Shader"), nullptr);
    EXPECT_EQ(m.GetShader(), Shader::Find("Test/Json Shader"));
    EXPECT_EQ(m.GetColor("_Color"), Color::Red());
    EXPECT_FLOAT_EQ(m.GetFloat("_Intensity"), 2.5f);
    EXPECT_EQ(m.GetVector("_Origin"), Vector4(1, 2, 3, 0));
    EXPECT_EQ(m.GetTextureScale("_MainTex"), Vector2(2, 3));
    EXPECT_EQ(m.GetTextureOffset("_MainTex"), Vector2(0.5f, 0));
    EXPECT_EQ(m.GetFloatArray("_Weights").size(), 2u);
    // Keywords come back sorted, not in the order they were written.
    EXPECT_EQ(m.Keywords(), (std::vector<std::string>{"FOG", "RIM"}));
}

TEST(RenderComponents, ReadTheirAuthoredFieldsByName) {
    World world;
    GameObject* go = world.CreateGameObject("authored");
    ContentDiagnostics diagnostics;
    ReadContext context{"scenes/Test.scene.json", &diagnostics};
    // The reads share one context, so problems from every component gather in the same diagnostics
    // and are checked once at the end.
    auto read = [&](auto& component, const char* text) {
        JsonReader(context).ReadObject(Json::parse(text), component);
    };

    auto* light = go->AddComponent<Light>();
    read(*light, R"({"color": [1, 0, 0], "intensity": 3, "range": 4, "spotAngle": 60})");
    // The colour was written with three numbers, so its alpha is filled in as 1.
    EXPECT_EQ(light->color, Color::Red());
    EXPECT_FLOAT_EQ(light->intensity, 3);
    EXPECT_FLOAT_EQ(light->range, 4);
    EXPECT_FLOAT_EQ(light->spotAngle, 60);

    auto* probe = go->AddComponent<ReflectionProbe>();
    read(*probe, R"({"intensity": 0.5, "importance": 2, "blendDistance": 3})");
    EXPECT_FLOAT_EQ(probe->intensity, 0.5f);
    EXPECT_EQ(probe->importance, 2);

    auto* cam = go->AddComponent<Camera>();
    read(*cam, R"({"cullingMask": 7, "fieldOfView": 90, "nearClipPlane": 0.1, "farClipPlane": 50})");
    EXPECT_EQ(cam->cullingMask, 7);
    EXPECT_FLOAT_EQ(cam->farClipPlane, 50);

    auto* line = go->AddComponent<LineRenderer>();
    read(*line, R"({"positions": [[0, 0, 0], [1, 2, 3]], "useWorldSpace": false, "widthMultiplier": 0.2,
                    "castShadows": false, "boundsSize": [2, 2, 2]})");
    // The count follows from the length of the authored positions list; it is not written
    // separately.
    EXPECT_EQ(line->PositionCount(), 2);
    EXPECT_EQ(line->GetPosition(1), Vector3(1, 2, 3));
    EXPECT_FALSE(line->useWorldSpace);
    EXPECT_FALSE(line->castShadows);
    EXPECT_EQ(line->boundsSize, Vector3(2, 2, 2));

    auto* skinned = go->AddComponent<SkinnedMeshRenderer>();
    read(*skinned, R"({"mesh": "HandMesh_L", "receiveShadows": false})");
    EXPECT_EQ(skinned->mesh, "HandMesh_L");
    EXPECT_FALSE(skinned->receiveShadows);
    EXPECT_FALSE(diagnostics.HasErrors());
    // Warnings are checked as well as errors, so a field that is read with a complaint also fails
    // the test.
    EXPECT_EQ(diagnostics.WarningCount(), 0u);
}

}  // namespace
}  // namespace Engine
