// The unbound track's clips: pixel light count, eye-texture resolution scale, foveation level and
// a global shader float.
#include "EffectTrackWorld.h"
#include "platform/base/Log.h"
#include "platform/headset/HeadsetRuntime.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/Shader.h"
#include "tracks/UnbindedTrack.h"

namespace EffectTrackTest {
namespace {

using namespace Velmora::Tracks;

struct Quality : EffectTrackWorld {
    UnbindedTrack* track = Track<UnbindedTrack>("Quality");
    HeadsetRuntime& headset = HeadsetRuntime::Current();
};

TEST_F(Quality, PixelLightCountIsSetOnceAndEveryLaterFrameWarnsThatItIsSetAlready) {
    CaptureSink logs;
    PixelLightCountAsset lights;
    // Quarter-second frames put three evaluations in this one-second clip, at 0.25, 0.5 and 0.75.
    // The first sets the count, the other two find it set and warn.
    lights.pixelLightCount = 3;
    Clip(track, 0.0, 1.0, lights);
    Start();
    Frames(1);
    EXPECT_EQ(QualitySettings::pixelLightCount, 3);
    EXPECT_EQ(logs.Count(LogLevel::Warning), 0u);
    Frames(2);
    EXPECT_EQ(logs.Count(LogLevel::Warning), 2u);
    EXPECT_TRUE(logs.Contains(LogLevel::Warning, "Pixel light count is already set to 3"));
    PlayTo(2.0);
    EXPECT_EQ(logs.Count(LogLevel::Warning), 2u) << "the clip's three frames only; nothing on leaving";
    EXPECT_EQ(QualitySettings::pixelLightCount, 3) << "nothing is put back";
}

TEST_F(Quality, PixelDensityIsClampedToOneAndSetAgainWheneverItDiffers) {
    PixelDensityAsset density;
    density.pixelDensity = 1.2f;
    Clip(track, 0.0, 1.0, density);
    PixelDensityAsset low;
    low.pixelDensity = 0.6f;
    Clip(track, 1.0, 1.0, low);
    // Starting from 0.8 makes the first write visible, since neither clip asks for that scale.
    headset.SetEyeTextureResolutionScale(0.8f);
    Start();
    Frames(1);
    EXPECT_FLOAT_EQ(headset.GetEyeTextureResolutionScale(), 1.0f);
    // A change from outside during the clip lasts only until the next evaluated frame.
    headset.SetEyeTextureResolutionScale(0.5f);
    Frames(1);
    EXPECT_FLOAT_EQ(headset.GetEyeTextureResolutionScale(), 1.0f) << "1 differs from 1.2: set again";
    PlayTo(1.5);
    EXPECT_FLOAT_EQ(headset.GetEyeTextureResolutionScale(), 0.6f);
    // Both clips are over at 2.0, and the last scale written stays.
    PlayTo(3.0);
    EXPECT_FLOAT_EQ(headset.GetEyeTextureResolutionScale(), 0.6f);
}

TEST_F(Quality, FoveationChangesWhereTheHeadsetSupportsIt) {
    for (const bool supported : {true, false}) {
        SCOPED_TRACE(supported ? "supported" : "unsupported");
        player->Stop();
        // Low is put in while support is on, and only then is support set for this round. Both
        // rounds thus start from Low, although the first one ends at HighTop.
        headset.SetFixedFoveatedRenderingSupported(true);
        headset.SetFixedFoveatedRenderingLevel(FoveationLevel::Low);
        headset.SetFixedFoveatedRenderingSupported(supported);
        timeline = std::make_shared<TimelineAsset>("Effects");
        timeline->SetFixedDuration(5.0);
        FixedFoveatedRenderingAsset foveation;
        foveation.level = FoveationLevel::HighTop;
        // The fixture's own track belongs to the timeline that was just replaced, so the clip goes
        // on a track of the new one.
        Clip(timeline->CreateTrack<UnbindedTrack>("Quality"), 0.0, 1.0, foveation);
        Start();
        Frames(2);
        EXPECT_EQ(headset.GetFixedFoveatedRenderingLevel(), supported ? FoveationLevel::HighTop : FoveationLevel::Low);
    }
}

TEST_F(Quality, AGlobalShaderFloatFollowsTheCurveOfEachClipsOwnCopyOfTheTemplate) {
    ShaderGlobalFloatFeederAsset feeder;
    EXPECT_EQ(feeder.templateBehaviour.variableName, "_Variable");
    feeder.templateBehaviour.variableName = "_Dusk";
    feeder.templateBehaviour.curve = Ramp();
    auto asset = std::make_shared<ShaderGlobalFloatFeederAsset>(feeder);
    track->CreateClip(asset, 0.0, 4.0);
    // Both clips use the same asset but run on their own time: 7.5 is 1.5 s into this two-second
    // clip, so the ramp gives 0.75.
    track->CreateClip(asset, 6.0, 2.0);
    Start();
    PlayTo(1.0);
    EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_Dusk"), 0.25f);
    // Between the clips the float keeps the end value that the first one left behind.
    PlayTo(4.5);
    EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_Dusk"), 1.0f);
    PlayTo(7.5);
    EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_Dusk"), 0.75f);
    // The shader ID is looked up on each clip's copy, so the shared template still has its initial
    // -1 after two clips have played.
    EXPECT_EQ(asset->templateBehaviour.variableID, -1) << "the template itself is never played";
}

}  // namespace
}  // namespace EffectTrackTest
