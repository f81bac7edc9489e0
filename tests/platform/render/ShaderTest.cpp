/*
 * Pins down the static side of Shader, then variant warm-up and the light probe request counter.
 * Property names map to integer ids, globals are stored by name and read back by kind, and shaders
 * are found by exact name. Warm-up is checked both through the collection and through the shaders
 * it lists. Ids, globals, declared shaders and the counter are static state that outlasts a single
 * test, so cases use their own names, clear the globals or compare with an earlier count.
 */
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/base/Log.h"
#include "platform/render/LightProbes.h"
#include "platform/render/Shader.h"
#include "platform/render/ShaderVariantCollection.h"
#include "platform/render/Texture.h"

namespace Engine {
namespace {

// The names differ by case, by a trailing space, or by being a prefix of another, so an id table
// that trimmed, folded case or compared prefixes would merge some of them.
TEST(ShaderPropertyIds, StableDistinctAndNamedBack) {
    const std::vector<std::string> names = {"_Color", "_ColorIntensity", "_color", "_Color ", "", "_MainTex_ST"};
    std::vector<int> first;
    for (const std::string& n : names) first.push_back(Shader::PropertyToID(n));
    // Resolving other names in between must not move the earlier ids.
    for (int i = 0; i < 100; ++i) Shader::PropertyToID("_Filler" + std::to_string(i));
    std::set<int> distinct;
    for (size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(Shader::PropertyToID(names[i]), first[i]) << names[i];
        EXPECT_GE(first[i], 0) << names[i];
        EXPECT_EQ(Shader::PropertyName(first[i]), names[i]);
        distinct.insert(first[i]);
    }
    EXPECT_EQ(distinct.size(), names.size());
    // Ids out of range on either side, -1 below and 1 << 30 far above those issued here, must be
    // answered with an empty name rather than used as an index.
    EXPECT_EQ(Shader::PropertyName(-1), "");
    EXPECT_EQ(Shader::PropertyName(1 << 30), "");
    // A texture's scale-and-offset vector is the id of the name with "_ST" appended.
    EXPECT_EQ(Shader::TextureScaleOffsetID(Shader::PropertyToID("_MainTex")), Shader::PropertyToID("_MainTex_ST"));
    // An invalid id stays -1 instead of turning into the id of some newly made name.
    EXPECT_EQ(Shader::TextureScaleOffsetID(-1), -1);
}

TEST(ShaderGlobals, EveryKindRoundTripsAndUnsetReadsAsDefault) {
    Shader::ClearGlobals();
    Texture noise("Textures/Noise", 64, 64);
    const std::vector<float> floats = {1, 2, 3};
    const std::vector<Vector4> vectors = {{1, 2, 3, 4}, {5, 6, 7, 8}};
    const Matrix4x4 m = Matrix4x4::Translate({1, 2, 3});

    Shader::SetGlobalFloat("_GlobalTestFloat", 0.5f);
    Shader::SetGlobalVector("_LeftPosition", {1, 2, 3, 0.25f});
    Shader::SetGlobalColor("_GlobalTestColor", Color(0.1f, 0.2f, 0.3f, 0.4f));
    Shader::SetGlobalMatrix("_EyePortalMatrix", m);
    Shader::SetGlobalTexture("_GlobalTestTex", &noise);
    Shader::SetGlobalFloatArray("_HitIntensities", floats);
    Shader::SetGlobalVectorArray("_LightColors", vectors);

    EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_GlobalTestFloat"), 0.5f);
    EXPECT_EQ(Shader::GetGlobalVector("_LeftPosition"), Vector4(1, 2, 3, 0.25f));
    EXPECT_EQ(Shader::GetGlobalColor("_GlobalTestColor"), Color(0.1f, 0.2f, 0.3f, 0.4f));
    // A colour is a vector to the shader.
    EXPECT_EQ(Shader::GetGlobalVector("_GlobalTestColor"), Vector4(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_EQ(Shader::GetGlobalMatrix("_EyePortalMatrix"), m);
    EXPECT_EQ(Shader::GetGlobalTexture("_GlobalTestTex"), &noise);
    // begin and end come from two separate calls, so both must refer to the same storage to form
    // one range.
    EXPECT_EQ(std::vector<float>(Shader::GetGlobalFloatArray("_HitIntensities").begin(),
                                 Shader::GetGlobalFloatArray("_HitIntensities").end()),
              floats);
    ASSERT_EQ(Shader::GetGlobalVectorArray("_LightColors").size(), 2u);
    EXPECT_EQ(Shader::GetGlobalVectorArray("_LightColors")[1], Vector4(5, 6, 7, 8));

    // Overwriting replaces; a shorter array replaces the longer one.
    Shader::SetGlobalFloat("_GlobalTestFloat", -2.0f);
    // One element over three: if only the first were written over, the size would still read 3.
    Shader::SetGlobalFloatArray("_HitIntensities", std::vector<float>{9});
    EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_GlobalTestFloat"), -2.0f);
    EXPECT_EQ(Shader::GetGlobalFloatArray("_HitIntensities").size(), 1u);

    // HasGlobal is what tells an unset name from one set to 0, since both read as 0.0.
    EXPECT_FALSE(Shader::HasGlobal("_NeverSetGlobal"));
    EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_NeverSetGlobal"), 0.0f);
    EXPECT_EQ(Shader::GetGlobalTexture("_NeverSetGlobal"), nullptr);
    EXPECT_TRUE(Shader::GetGlobalFloatArray("_NeverSetGlobal").empty());

    Shader::ClearGlobals();
    EXPECT_FALSE(Shader::HasGlobal("_GlobalTestFloat"));
    EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_GlobalTestFloat"), 0.0f);
}

TEST(ShaderGlobals, ATextureThatGoesAwayReadsNull) {
    auto tex = std::make_unique<Texture>("temp", 1, 1);
    Shader::SetGlobalTexture("_GlobalGoneTex", tex.get());
    tex.reset();
    // The entry outlives its texture: the name still counts as set, while the pointer reads null
    // instead of dangling.
    EXPECT_TRUE(Shader::HasGlobal("_GlobalGoneTex"));
    EXPECT_EQ(Shader::GetGlobalTexture("_GlobalGoneTex"), nullptr);
}

TEST(ShaderFind, OnlyDeclaredShadersAreFound) {
    EXPECT_EQ(Shader::Find("Test/Never Declared"), nullptr);
    Shader* s = Shader::Declare("Test/Declared Once");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetName(), "Test/Declared Once");
    EXPECT_EQ(Shader::Find("Test/Declared Once"), s);
    EXPECT_EQ(Shader::Declare("Test/Declared Once"), s);
    EXPECT_EQ(Shader::Find("test/declared once"), nullptr);  // names are exact
}

TEST(ShaderVariantWarmUp, MarksEveryVariantAndReportsIt) {
    ShaderVariantCollection collection;
    collection.SetName("ShaderVariants");
    collection.Add({"Test/Warm A", {}});
    collection.Add({"Test/Warm A", {"FOG_ON", "RIM"}});
    collection.Add({"Test/Warm B", {"RIM"}});
    EXPECT_EQ(collection.VariantCount(), 3);
    EXPECT_EQ(collection.ShaderCount(), 2);
    ASSERT_NE(Shader::Find("Test/Warm A"), nullptr);                   // listed shaders exist in the build
    const std::vector<std::string> rimFog = {"RIM", "FOG_ON", "RIM"};  // order and repeats do not matter
    EXPECT_FALSE(Shader::Find("Test/Warm A")->IsVariantWarmedUp(rimFog));
    EXPECT_FALSE(collection.IsWarmedUp());

    collection.WarmUp();
    EXPECT_TRUE(collection.IsWarmedUp());
    EXPECT_TRUE(Shader::Find("Test/Warm A")->IsVariantWarmedUp(rimFog));
    EXPECT_TRUE(Shader::Find("Test/Warm A")->IsVariantWarmedUp(std::vector<std::string>{}));
    // The query with RIM repeated added nothing: the two are the bare variant and FOG_ON with RIM.
    EXPECT_EQ(Shader::Find("Test/Warm A")->WarmedUpVariantCount(), 2u);
    // Warm B was listed with RIM only, so its bare variant stays cold.
    EXPECT_FALSE(Shader::Find("Test/Warm B")->IsVariantWarmedUp(std::vector<std::string>{}));

    // A variant added afterwards is not warm until the next warm-up.
    collection.Add({"Test/Warm C", {}});
    EXPECT_FALSE(collection.IsWarmedUp());
    collection.WarmUp();
    EXPECT_TRUE(collection.IsWarmedUp());
}

TEST(ShaderVariantWarmUp, AVariantWithoutShaderIsReportedAndNotWarm) {
    CaptureSink log;
    ShaderVariantCollection collection;
    collection.SetName("Broken");
    // Assigned directly instead of through Add; the entry at index 1 is the one the log names as
    // variants/1.
    collection.variants = {{"Test/Warm D", {}}, {"", {"X"}}};
    collection.WarmUp();
    // One bad entry keeps the whole collection from counting as warm, though the good entry before
    // it is still warmed.
    EXPECT_FALSE(collection.IsWarmedUp());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Broken: variants/1 names no shader"));
    EXPECT_TRUE(Shader::Find("Test/Warm D")->IsVariantWarmedUp(std::vector<std::string>{}));

    ShaderVariantCollection empty;
    // With no variants to be cold, this can only be false because WarmUp has not run yet.
    EXPECT_FALSE(empty.IsWarmedUp());
    empty.WarmUp();
    EXPECT_TRUE(empty.IsWarmedUp());
}

TEST(LightProbes, EveryRebuildRequestIsCounted) {
    // The counter is not reset here, so only the difference of 2 is compared.
    const int64_t before = LightProbes::TetrahedralizeRequestCount();
    LightProbes::TetrahedralizeAsync();
    LightProbes::TetrahedralizeAsync();
    EXPECT_EQ(LightProbes::TetrahedralizeRequestCount(), before + 2);
}

}  // namespace
}  // namespace Engine
