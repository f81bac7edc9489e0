/*
 * Plays parent-track clips through a timeline player and checks what they write to the renderers
 * below the bound object. Each test puts clips on the shared house, starts the player, advances it
 * to a chosen time and reads the renderers' effective values back. Written values sit in property
 * blocks kept per renderer in one dictionary that renderer tracks use as well, so the number of
 * its entries tells how many renderers were touched.
 */
#include <gtest/gtest.h>

#include "TrackTestKit.h"
#include "platform/render/Light.h"
#include "tracks/ParentTrack.h"
#include "tracks/RendererTrack.h"

namespace TrackTest {
namespace {

using namespace Velmora::Tracks;

// A house with three window renderers; the middle one sits under an inactive object.
struct House : TrackFixture {
    GameObject* house = world.CreateGameObject("House");
    GameObject* shutters = world.CreateGameObject("Shutters");
    MeshRenderer* first = AddRenderer("First", house);
    MeshRenderer* hidden = nullptr;
    MeshRenderer* last = nullptr;
    // The renderers are made in the order first, hidden, last, so materials[0] and materials[2]
    // are those of first and last.
    House() {
        shutters->GetTransform()->SetParent(house->GetTransform(), false);
        hidden = AddRenderer("Hidden", shutters);
        last = AddRenderer("Last", house);
        shutters->SetActive(false);
    }
};

TEST_F(House, EveryRendererUnderTheObjectGetsTheValueInactiveOnesIncluded) {
    auto glow = std::make_shared<ParentMaterialFloatAsset>();
    glow->endValue = 8.0f;
    Track<ParentTrack>("House", house)->CreateClip(glow, 0.0, 4.0);
    Start();
    PlayTo(1.0);
    MeshRenderer* later = AddRenderer("Added later", house);
    // Time 2.0 is half of the clip, where the default ease-in-out curve gives 0.5, so the value is
    // 0.5 * 8 = 4.
    PlayTo(2.0);
    for (MeshRenderer* r : {first, hidden, last}) EXPECT_FLOAT_EQ(FloatOf(*r, "_Value"), 4.0f) << r->GetName();
    EXPECT_FALSE(later->HasPropertyBlock()) << "the renderers are found once";
    shutters->SetActive(true);
    EXPECT_FLOAT_EQ(FloatOf(*hidden, "_Value"), 4.0f) << "shown once its object is active";
}

TEST_F(House, ARendererClipAndAParentClipOnOneValueShareTheBlockAndTheLaterWriterWins) {
    auto parentValue = std::make_shared<ParentMaterialFloatAsset>();
    parentValue->animationCurve = AnimationCurve::Constant(0, 1, 1);
    parentValue->endValue = 1.0f;
    auto ownValue = std::make_shared<MaterialFloatAsset>();
    ownValue->animationCurve = AnimationCurve::Constant(0, 1, 1);
    ownValue->endValue = 9.0f;
    // The order of these two lines matters: on last the parent clip writes 1 and then the renderer
    // clip writes 9 to the same property.
    Track<ParentTrack>("House", house)->CreateClip(parentValue, 0.0, 4.0);
    Track<RendererTrack>("Last", last)->CreateClip(ownValue, 0.0, 4.0);
    Start();
    PlayTo(1.0);
    EXPECT_FLOAT_EQ(FloatOf(*first, "_Value"), 1.0f);
    EXPECT_FLOAT_EQ(FloatOf(*last, "_Value"), 9.0f) << "the renderer track is evaluated after the parent track";
    // One block each for first, hidden and last; the two clips that write to last do not add a
    // fourth.
    EXPECT_EQ(Velmora::MaterialPropertyBlockDictionary::Count(), 3u);
}

TEST_F(House, TextureOffsetKeepsEachRenderersOwnTiling) {
    materials[0]->SetTextureScale("_MainTex", Vector2(1.0f, 1.0f));
    materials[2]->SetTextureScale("_MainTex", Vector2(4.0f, 2.0f));
    auto offset = std::make_shared<ParentMaterialTextureOffsetAsset>();
    offset->textureName = "_MainTex";
    offset->animationCurve = AnimationCurve::Linear(0, 0, 1, 1);
    Track<ParentTrack>("House", house)->CreateClip(offset, 0.0, 4.0);
    Start();
    PlayTo(1.0);
    // The _ST vector holds the tiling in x and y and the offset in z and w. A quarter of the clip
    // on a linear curve gives an offset of 0.25 for both renderers, while x and y stay what each
    // material has.
    EXPECT_EQ(*first->GetEffectiveVector("_MainTex_ST"), Vector4(1.0f, 1.0f, 0.25f, 0.25f));
    EXPECT_EQ(*last->GetEffectiveVector("_MainTex_ST"), Vector4(4.0f, 2.0f, 0.25f, 0.25f));
}

TEST_F(House, FlickerClipsFollowTheirPeriodAndTheirDefaults) {
    // The float flicker clip's flicker curve is constant 1 by default, the colour one's constant 0.
    auto value = std::make_shared<ParentMaterialFloatFlickerAsset>();
    value->endValue = 2.0f;
    auto colour = std::make_shared<ParentMaterialColorFlickerAsset>();
    colour->animationCurve = AnimationCurve::Constant(0, 1, 1);
    auto blink = std::make_shared<ParentMaterialColorFlickerAsset>();
    blink->colorName = "_Blink";
    blink->animationCurve = AnimationCurve::Constant(0, 1, 1);
    // The time of the last key is the period, here 1 s: clip time 2.5 wraps to 0.5, where the
    // curve is 1 and the colour is the white end colour.
    blink->flickerCurve = AnimationCurve({{0.0f, 0.0f}, {0.5f, 1.0f}, {1.0f, 0.0f}});
    Track<ParentTrack>("Value", house)->CreateClip(value, 0.0, 4.0);
    Track<ParentTrack>("Colour", house)->CreateClip(colour, 0.0, 4.0);
    Track<ParentTrack>("Blink", house)->CreateClip(blink, 0.0, 4.0);
    Start();
    PlayTo(2.0);
    EXPECT_FLOAT_EQ(FloatOf(*first, "_Value"), 1.0f) << "the curve alone, half way";
    EXPECT_EQ(first->GetEffectiveColor("_Color"), Color::Black()) << "stays at its start colour";
    EXPECT_EQ(first->GetEffectiveColor("_Blink"), Color::Black()) << "clip time 2.0 is the start of a period";
    PlayTo(2.5);
    EXPECT_EQ(last->GetEffectiveColor("_Blink"), Color::White());
}

TEST_F(House, ATrackBoundToAnythingButASceneObjectWritesNothing) {
    Light* lamp = world.CreateGameObject("Lamp")->AddComponent<Light>();
    Track<ParentTrack>("Bound to a light", lamp)->CreateClip<ParentMaterialFloatAsset>(0.0, 4.0);
    // Even a renderer is not accepted as the binding here: the track does not go from a component
    // to its object.
    Track<ParentTrack>("Bound to a renderer", first)->CreateClip<ParentMaterialColorAsset>(0.0, 4.0);
    Start();
    PlayTo(2.0);
    EXPECT_EQ(Velmora::MaterialPropertyBlockDictionary::Count(), 0u);
}

}  // namespace
}  // namespace TrackTest
