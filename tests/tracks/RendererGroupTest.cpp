/*
 * Checks clips that drive several renderers from a list of entries, each with its own choice of
 * colour and intensity. In the first kind an entry names its renderer by a key that the player
 * resolves, so the track itself needs no binding. In the second kind the clip sits on a parent
 * track and its entries are matched by position to the active renderers below the bound object.
 * Both kinds pass over an entry that finds no renderer, and the tests read the results from the
 * renderers' property blocks.
 */
#include <gtest/gtest.h>

#include "TrackTestKit.h"
#include "tracks/ParentTrack.h"
#include "tracks/RendererGroup/RendererGroupTrack.h"

namespace TrackTest {
namespace {

using namespace Velmora::Tracks;
using namespace Velmora::Tracks::RendererGroup;

TEST_F(TrackFixture, RendererGroupEntriesWriteWhatTheyModifyAlongTheirOwnOrTheGlobalCurve) {
    MeshRenderer* door = AddRenderer("Door");
    MeshRenderer* roof = AddRenderer("Roof");
    MeshRenderer* sign = AddRenderer("Sign");
    // Entries hold only keys; the player maps them to renderers. One key further down is left out
    // of this table on purpose.
    player->SetReferenceValue("door", door);
    player->SetReferenceValue("roof", roof);
    player->SetReferenceValue("sign", sign);
    auto entry = [](const char* key) {
        RendererMaterialValues v;
        v.renderer.exposedName = key;
        return v;
    };
    auto group = std::make_shared<RendererGroupAsset>();
    RendererMaterialValues intensityOnly = entry("door");
    intensityOnly.modifyIntensity = true;
    intensityOnly.startIntensity = 0.0f;
    intensityOnly.endIntensity = 4.0f;
    // A copy of the door's entry with the same 0 to 4 range, so the roof differs from the door
    // only by its curve.
    RendererMaterialValues ownCurve = intensityOnly;
    ownCurve.renderer.exposedName = "roof";
    ownCurve.useLocalIntensityCurve = true;
    ownCurve.intensityCurve = AnimationCurve::Linear(0, 0, 1, 1);
    RendererMaterialValues colourOnly = entry("sign");
    colourOnly.modifyColor = true;
    colourOnly.startColor = Color::Black();
    colourOnly.endColor = Color(1.0f, 0.0f, 0.0f, 1.0f);
    RendererMaterialValues missing = entry("no such key");
    missing.modifyColor = true;
    group->rendererMaterials = {intensityOnly, ownCurve, colourOnly, missing};
    Track<RendererGroupTrack>("Street", nullptr)->CreateClip(group, 0.0, 4.0);
    Start();
    PlayTo(1.0);  // t = 0.25: the global ease-in-out curve is at 0.15625, the linear one at 0.25
    // 0.15625 * 4 = 0.625 on the global curve; the roof's own linear curve gives 0.25 * 4 = 1.
    EXPECT_FLOAT_EQ(FloatOf(*door, "_ColorIntensity"), 0.625f);
    EXPECT_FALSE(door->GetEffectiveColor("_Color").has_value()) << "the colour is left alone";
    EXPECT_FLOAT_EQ(FloatOf(*roof, "_ColorIntensity"), 1.0f);
    EXPECT_EQ(sign->GetEffectiveColor("_Color"), Color(0.15625f, 0.0f, 0.0f, 1.0f));
    // An entry writes only the properties it is told to modify, so the sign has no intensity at
    // all, not an intensity of 0.
    EXPECT_FALSE(sign->GetEffectiveFloat("_ColorIntensity").has_value());
    EXPECT_EQ(Velmora::MaterialPropertyBlockDictionary::Count(), 3u) << "the unresolved entry is skipped";
    PlayTo(6.0);
    EXPECT_FLOAT_EQ(FloatOf(*door, "_ColorIntensity"), 4.0f) << "left while playing: the end state";
}

// Three lamps under a post; the group clip's entries go by position among the active ones.
struct LampPost : TrackFixture {
    GameObject* post = world.CreateGameObject("Post");
    // The lamps are created under post, so post has to stay declared before them.
    std::vector<MeshRenderer*> lamps = {AddRenderer("A", post), AddRenderer("B", post), AddRenderer("C", post)};

    // One entry per intensity, each constant over the clip.
    void Entries(std::vector<float> intensities) {
        auto group = std::make_shared<ParentMaterialGroupAsset>();
        // The curve is 1 for the whole clip, so a lamp shows exactly the end intensity of the
        // entry that drives it, whatever the time.
        group->globalIntensityCurve = AnimationCurve::Constant(0, 1, 1);
        for (float intensity : intensities) {
            MaterialGroupValues v;
            v.modifyIntensity = true;
            v.endIntensity = intensity;
            group->rendererMaterials.push_back(v);
        }
        Track<ParentTrack>("Post", post)->CreateClip(group, 0.0, 8.0);
    }
    std::vector<float> Intensities() const {
        std::vector<float> out;
        // The -1 stands for a lamp without any intensity value; the entries use positive
        // intensities, so the two cannot be confused.
        for (const MeshRenderer* r : lamps) out.push_back(r->GetEffectiveFloat("_ColorIntensity").value_or(-1.0f));
        return out;
    }
};

TEST_F(LampPost, EntriesFollowTheActiveRenderersByPositionWhenOneIsSwitchedOff) {
    Entries({10.0f, 20.0f, 30.0f});
    Start();
    PlayTo(1.0);
    EXPECT_EQ(Intensities(), (std::vector<float>{10.0f, 20.0f, 30.0f}));
    // Fresh blocks show what is written from here on.
    for (MeshRenderer* r : lamps) {
        Velmora::MaterialPropertyBlockDictionary::GetProp(r->GetInstanceID()).Clear();
        // Without this, lamp A would go on showing the 10 it got earlier, and nobody could tell
        // that it is no longer written.
        r->SetPropertyBlock(MaterialPropertyBlock());
    }
    // Positions count active lamps only, as they are when the clip writes: with A off, entry 0
    // (10) goes to B, entry 1 (20) to C, and entry 2 (30) finds none.
    lamps[0]->GetGameObject()->SetActive(false);
    PlayTo(2.0);
    EXPECT_EQ(Intensities(), (std::vector<float>{-1.0f, 10.0f, 20.0f}))
        << "entry 0 drives the former second lamp; the last entry has no lamp and is skipped";
}

TEST_F(LampPost, EntriesBeyondTheRenderersAreSkippedAndRenderersBeyondTheEntriesLeftAlone) {
    struct Case {
        const char* name;
        std::vector<float> entries;
        std::vector<float> seen;
    };
    const Case cases[] = {
        {"fewer renderers than entries", {1.0f, 2.0f, 3.0f, 4.0f, 5.0f}, {1.0f, 2.0f, 3.0f}},
        {"fewer entries than renderers", {7.0f}, {7.0f, -1.0f, -1.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new timeline before Entries runs, because Entries adds its track to the
        // current one; otherwise the second case would also play the first case's clip.
        timeline = std::make_shared<TimelineAsset>("Effects");
        timeline->SetFixedDuration(20.0);
        // The dictionary and the renderers are both emptied, so that a -1 in the second case means
        // not written, rather than a value of 2 or 3 surviving from the first.
        Velmora::MaterialPropertyBlockDictionary::Reset();
        for (MeshRenderer* r : lamps) r->SetPropertyBlock(MaterialPropertyBlock());
        Entries(c.entries);
        player->SetTimeline(timeline);
        player->Stop();
        player->Play();
        PlayTo(1.0);
        EXPECT_EQ(Intensities(), c.seen);
    }
}

}  // namespace
}  // namespace TrackTest
