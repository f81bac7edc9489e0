// The effect family's conventions, played by a real timeline player, and the renderer property
// tracks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TrackTestKit.h"
#include "platform/render/Shader.h"
#include "tracks/ParentTrack.h"
#include "tracks/RendererTrack.h"

namespace TrackTest {
namespace {

using namespace Velmora::Tracks;

// A 4-second clip from 1 s, 0 to 10 along the ease-in-out curve, on a renderer.
struct FloatClip : TrackFixture {
    // The renderer has to exist before the constructor body binds the track to it.
    MeshRenderer* sign = AddRenderer("Sign");
    MaterialFloatAsset* asset = nullptr;
    FloatClip() {
        auto clip = std::make_shared<MaterialFloatAsset>();
        clip->endValue = 10.0f;
        asset = clip.get();
        Track<RendererTrack>("Sign", sign)->CreateClip(clip, 1.0, 4.0, "Glow");
    }
};

TEST_F(FloatClip, LeavingWritesTheEndStateWhilePlayingAndTheStartStateWhenPausedOrStoppedMidway) {
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas capture nothing and receive the fixture as an
        // argument. The two cases that jump run one frame after SetTime, so that the player
        // evaluates the new time and leaves the clip.
        void (*leave)(FloatClip&);
        // The value left behind depends on whether the player is still playing, not on the
        // direction: even a jump back to before the start writes the end value 10, while pausing
        // or stopping writes the start value 0.
        float written;
    };
    const Case cases[] = {
        {"played out", [](FloatClip& f) { f.PlayTo(6.0); }, 10.0f},
        {"jumped past the end while playing", [](FloatClip& f) { f.player->SetTime(8.0), f.Frames(1); }, 10.0f},
        {"jumped back before the start while playing", [](FloatClip& f) { f.player->SetTime(0.25), f.Frames(1); },
         10.0f},
        {"paused mid-way", [](FloatClip& f) { f.player->Pause(); }, 0.0f},
        {"stopped mid-way", [](FloatClip& f) { f.player->Stop(); }, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        player->Stop();
        player->SetTimeline(timeline);
        player->Play();
        // Time 3.0 is 2 s into the clip, so each case leaves from the value 5, which differs from
        // both results it may end with.
        PlayTo(3.0);
        EXPECT_FLOAT_EQ(FloatOf(*sign, "_Value"), 5.0f) << "half way along the ease-in-out curve";
        c.leave(*this);
        EXPECT_FLOAT_EQ(FloatOf(*sign, "_Value"), c.written);
    }
}

TEST_F(FloatClip, AFreezeAtSpeedZeroKeepsTheClipAndItsValue) {
    Start();
    PlayTo(2.0);
    const float before = FloatOf(*sign, "_Value");
    // If the value were 0 here, a start value written by mistake during the freeze would look the
    // same as no write.
    ASSERT_GT(before, 0.0f);
    player->SetSpeed(0.0);
    // Twelve frames would take the playhead from 2.0 to 5.0, the end of the clip, if time still
    // moved.
    Frames(12);
    EXPECT_DOUBLE_EQ(player->GetTime(), 2.0);
    EXPECT_FLOAT_EQ(FloatOf(*sign, "_Value"), before) << "nothing is left while frozen: no start value written";
    // Running on to 3.0 gives the usual half-way value, so the freeze did not shift the clip's own
    // time.
    player->SetSpeed(1.0);
    PlayTo(3.0);
    EXPECT_FLOAT_EQ(FloatOf(*sign, "_Value"), 5.0f);
}

TEST_F(TrackFixture, ShaderNamesAreResolvedOnceWhenTheGraphStarts) {
    MeshRenderer* r = AddRenderer("Sign");
    auto colour = std::make_shared<MaterialColorAsset>();
    colour->colorName = "_Tint";
    auto offset = std::make_shared<MaterialTextureOffsetAsset>();
    offset->textureName = "_MainTex";
    // One clip of each kind is enough here. All of them last 10 s, longer than the 21 frames (5.25
    // s), so the count covers steady playing and no clip is left in between.
    Track<RendererTrack>("Colour", r)->CreateClip(colour, 0.0, 10.0);
    Track<RendererTrack>("Float", r)->CreateClip<MaterialFloatAsset>(0.0, 10.0);
    Track<RendererTrack>("Colour flicker", r)->CreateClip<MaterialColorFlickerAsset>(0.0, 10.0);
    Track<RendererTrack>("Float flicker", r)->CreateClip<MaterialFloatFlickerAsset>(0.0, 10.0);
    Track<RendererTrack>("Offset", r)->CreateClip(offset, 0.0, 10.0);
    Track<ParentTrack>("Parent", r->GetGameObject())->CreateClip<ParentMaterialColorAsset>(0.0, 10.0);
    Start();
    Frames(1);
    // Taken after the first frame, so lookups made while starting are already included and any
    // growth comes from later frames.
    const uint64_t lookups = Shader::NameLookupCount();
    Frames(20);
    // Compared before the reads by name below, so that lookups made by those reads cannot enter
    // the count.
    EXPECT_EQ(Shader::NameLookupCount(), lookups);
    EXPECT_TRUE(r->GetEffectiveColor("_Tint").has_value());
    EXPECT_TRUE(r->GetEffectiveVector("_MainTex_ST").has_value());
}

TEST_F(TrackFixture, TwoWritersOnOneRendererShareItsOneBlock) {
    GameObject* house = world.CreateGameObject("House");
    MeshRenderer* window = AddRenderer("Window", house);
    auto colour = std::make_shared<MaterialColorAsset>();
    colour->animationCurve = AnimationCurve::Constant(0, 1, 1);
    colour->endColor = Color(1.0f, 0.5f, 0.0f, 1.0f);
    auto glow = std::make_shared<ParentMaterialFloatAsset>();
    glow->valueName = "_Glow";
    glow->endValue = 3.0f;
    glow->animationCurve = AnimationCurve::Constant(0, 1, 1);
    Track<RendererTrack>("Window colour", window)->CreateClip(colour, 0.0, 4.0);
    // Left at its defaults, this clip goes from 0 to 1, which is 0.5 at half of its four seconds.
    Track<RendererTrack>("Window float", window)->CreateClip<MaterialFloatAsset>(0.0, 4.0);
    Track<ParentTrack>("House glow", house)->CreateClip(glow, 0.0, 4.0);
    Start();
    PlayTo(2.0);
    // Three clips on three tracks write to this window. Reading all three properties back together
    // shows that no writer drops what another one wrote.
    EXPECT_EQ(window->GetEffectiveColor("_Color"), Color(1.0f, 0.5f, 0.0f, 1.0f));
    EXPECT_FLOAT_EQ(FloatOf(*window, "_Value"), 0.5f);
    EXPECT_FLOAT_EQ(FloatOf(*window, "_Glow"), 3.0f);
    EXPECT_EQ(Velmora::MaterialPropertyBlockDictionary::Count(), 1u);
    EXPECT_FALSE(window->GetSharedMaterial()->HasProperty("_Color")) << "the shared material is untouched";
}

TEST_F(TrackFixture, FlickerRepeatsEveryPeriodAndStaysBetweenStartAndEnd) {
    MeshRenderer* lamp = AddRenderer("Lamp");
    // Its period is 0.5 s, and it overshoots both ways.
    const AnimationCurve flicker({{0.0f, 0.3f}, {0.25f, 1.6f}, {0.5f, -0.4f}});
    auto value = std::make_shared<MaterialFloatFlickerAsset>();
    value->startValue = 2.0f;
    value->endValue = 4.0f;
    // The main curve is held at 1, so that only the flicker curve moves the value between 2 and 4.
    value->animationCurve = AnimationCurve::Constant(0, 1, 1);
    value->flickerCurve = flicker;
    auto colour = std::make_shared<MaterialColorFlickerAsset>();
    // The main curve of the colour flicker clip is named curve, where the float one uses
    // animationCurve.
    colour->curve = AnimationCurve::Constant(0, 1, 1);
    colour->flickerCurve = flicker;
    Track<RendererTrack>("Value", lamp)->CreateClip(value, 0.0, 8.0);
    Track<RendererTrack>("Colour", lamp)->CreateClip(colour, 0.0, 8.0);
    Start();
    std::vector<float> values;
    // At 0.25 s per frame the loop covers 6 s of the 8 s clips and alternates between two points
    // of the pattern: its middle key and the wrap to its start.
    for (int frame = 0; frame < 24; ++frame) {
        Frames(1);
        const float v = FloatOf(*lamp, "_Value");
        const Color c = *lamp->GetEffectiveColor("_Color");
        EXPECT_GE(v, 2.0f);
        EXPECT_LE(v, 4.0f);
        EXPECT_GE(c.r, 0.0f);
        EXPECT_LE(c.r, 1.0f);
        values.push_back(v);
    }
    // Clip times 0.25, 0.75, 1.25 …: the same point of the pattern, where it overshoots to 1.6.
    EXPECT_FLOAT_EQ(values[0], 4.0f);
    EXPECT_FLOAT_EQ(values[2], 4.0f);
    EXPECT_FLOAT_EQ(values[4], 4.0f);
    // 0.5, 1.0 …: the start of the next period (0.3), not the last key's -0.4.
    EXPECT_FLOAT_EQ(values[1], 2.6f);
    EXPECT_FLOAT_EQ(values[3], 2.6f);

    // With its default flicker curve (constant 0) a flicker clip stays at its start value.
    MeshRenderer* plain = AddRenderer("Plain");
    Track<RendererTrack>("Plain", plain)->CreateClip<MaterialColorFlickerAsset>(0.0, 8.0);
    // The track was added while the player was running, so the graph is built again to include it.
    player->RebuildGraph();
    Frames(2);
    // The start colour of this clip kind is white by default, whereas the parent track's flicker
    // clip starts at black.
    EXPECT_EQ(plain->GetEffectiveColor("_Color"), Color::White());
}

TEST_F(TrackFixture, ACurveBeyondZeroToOneGivesExactlyTheStartOrEndValue) {
    struct Case {
        const char* name;
        float curveValue;
        bool end;
    };
    for (const Case& c : {Case{"overshoot to 1.2", 1.2f, true}, Case{"undershoot to -0.5", -0.5f, false}}) {
        SCOPED_TRACE(c.name);
        // The new timeline has to be in place before the tracks are added, because they go to the
        // current one.
        timeline = std::make_shared<TimelineAsset>("Effects");
        timeline->SetFixedDuration(20.0);
        // A new renderer for each case, so nothing written in the first case can show up in the
        // second.
        MeshRenderer* r = AddRenderer(c.name);
        const AnimationCurve curve = AnimationCurve::Constant(0, 1, c.curveValue);
        auto f = std::make_shared<MaterialFloatAsset>();
        f->startValue = 0.1f;
        f->endValue = 0.7f;
        f->animationCurve = curve;
        auto colour = std::make_shared<MaterialColorAsset>();
        colour->endColor = Color(0.2f, 0.4f, 0.6f, 0.8f);
        colour->animationCurve = curve;
        auto offset = std::make_shared<MaterialTextureOffsetAsset>();
        offset->endValue = Vector2(0.3f, 0.9f);
        offset->animationCurve = curve;
        Track<RendererTrack>("Float", r)->CreateClip(f, 0.0, 4.0);
        Track<RendererTrack>("Colour", r)->CreateClip(colour, 0.0, 4.0);
        Track<RendererTrack>("Offset", r)->CreateClip(offset, 0.0, 4.0);
        player->SetTimeline(timeline);
        player->Stop();
        player->Play();
        PlayTo(1.0);
        // Unclamped, a curve value of 1.2 would give 0.1 + 1.2 * 0.6 = 0.82, and -0.5 would give
        // -0.2.
        EXPECT_FLOAT_EQ(FloatOf(*r, "_Value"), c.end ? 0.7f : 0.1f);
        EXPECT_EQ(r->GetEffectiveColor("_Color"), c.end ? Color(0.2f, 0.4f, 0.6f, 0.8f) : Color::Black());
        // No texture name is set on the clip, so the offset goes to the default name _Value; z and
        // w are the offset.
        const Vector4 st = *r->GetEffectiveVector("_Value_ST");
        EXPECT_FLOAT_EQ(st.z, c.end ? 0.3f : 0.0f);
        EXPECT_FLOAT_EQ(st.w, c.end ? 0.9f : 0.0f);
    }
}

TEST_F(TrackFixture, TextureOffsetMovesTheOffsetAndKeepsTheMaterialsTiling) {
    MeshRenderer* water = AddRenderer("Water");
    // The renderer made last owns the last material in the list.
    Material& material = *materials.back();
    material.SetTextureScale("_MainTex", Vector2(2.0f, 3.0f));
    auto offset = std::make_shared<MaterialTextureOffsetAsset>();
    offset->textureName = "_MainTex";
    offset->endValue = Vector2(1.0f, 0.5f);
    offset->animationCurve = AnimationCurve::Linear(0, 0, 1, 1);
    Track<RendererTrack>("Flow", water)->CreateClip(offset, 0.0, 4.0);
    Start();
    PlayTo(2.0);
    // Half way along the linear curve the offset is half of (1, 0.5), next to the material's
    // tiling in x and y.
    EXPECT_EQ(*water->GetEffectiveVector("_MainTex_ST"), Vector4(2.0f, 3.0f, 0.5f, 0.25f));
    EXPECT_EQ(material.GetTextureOffset("_MainTex"), Vector2(0.0f, 0.0f)) << "the material keeps its own offset";
    // The tiling changes while the clip is running, so a copy taken at the start would still show
    // (2, 3) in the next check.
    material.SetTextureScale("_MainTex", Vector2(4.0f, 4.0f));
    PlayTo(3.0);
    EXPECT_EQ(*water->GetEffectiveVector("_MainTex_ST"), Vector4(4.0f, 4.0f, 0.75f, 0.375f))
        << "the tiling is read anew at every write";
}

TEST_F(TrackFixture, ClipsWithoutARendererWriteNothingAndADestroyedOneIsNoLongerWritten) {
    MeshRenderer* sign = AddRenderer("Sign");
    // This track needs the renderer itself as its binding; the object that carries it is not
    // searched for one.
    Track<RendererTrack>("Bound to its object", sign->GetGameObject())->CreateClip<MaterialFloatAsset>(0.0, 4.0);
    Track<RendererTrack>("Unbound", nullptr)->CreateClip<MaterialFloatAsset>(0.0, 4.0);
    Start();
    PlayTo(1.0);
    EXPECT_EQ(Velmora::MaterialPropertyBlockDictionary::Count(), 0u);
    EXPECT_FALSE(sign->HasPropertyBlock());

    // A renderer bound while the clip runs is taken up; destroyed, it is simply no longer written.
    player->SetGenericBinding(timeline->FindTrack("Unbound"), sign);
    PlayTo(2.0);
    EXPECT_FLOAT_EQ(FloatOf(*sign, "_Value"), 0.5f);
    world.Destroy(sign->GetGameObject());
    // This passes the clip's end at 4.0, so the write on leaving is covered too. The one entry
    // counted next was made before the renderer was destroyed, and the test no longer reads the
    // renderer itself.
    PlayTo(4.5);
    EXPECT_EQ(Velmora::MaterialPropertyBlockDictionary::Count(), 1u);
}

}  // namespace
}  // namespace TrackTest
