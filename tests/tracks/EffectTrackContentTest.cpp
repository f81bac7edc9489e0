// Light, window, particle, probe, camera, component, value and quality tracks as content names
// them: a scene whose player binds every track, and what a bad timeline is told.
#include <string>
#include <vector>

#include "app/RunSession.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/assets/SceneLoader.h"
#include "platform/base/Log.h"
#include "platform/headset/HeadsetRuntime.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/reflect/ContentDiagnostics.h"
#include "platform/render/Light.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/ReflectionProbe.h"
#include "platform/render/Shader.h"
#include "platform/scene/World.h"
#include "platform/sequencer/TimelinePlayer.h"
#include "tests/support/TempFolder.h"
#include "tracks/ScriptValueReceiver.h"
#include "tracks/WindowsManager.h"
#include "tracks/WindowsTrack.h"

namespace EffectTrackTest {
namespace {

using namespace Engine;

// The scene binds these tracks by name, so renaming a track here means renaming it in its binding
// too. Clips running from 0 to 4 s are half done at 2 s, when the first test reads their targets,
// while the window clips from 1 to 5 s are then a quarter done. The pixel light clip lasts only
// 0.1 s, less than a 0.25 s frame, but it starts at 0.5 s, on the frame grid, so a frame lands
// inside it. Window 255 is the highest number the reader accepts.
const char* TIMELINE = R"({"type": "TimelineAsset", "durationMode": "FixedLength", "fixedDuration": 10, "tracks": [
  {"type": "LightTrack", "name": "Lamp", "clips": [{"start": 0, "duration": 4,
    "asset": {"type": "LightIntensityAsset", "startIntensity": 0, "endIntensity": 4}}]},
  {"type": "LightColorTrack", "name": "Lamp Colour", "clips": [{"start": 0, "duration": 4,
    "asset": {"type": "LightColorAsset", "gradient": {"colors": [[0, "#FF0000"], [1, "#0000FF"]]}}}]},
  {"type": "LightRangeTrack", "name": "Lamp Range", "clips": [{"start": 0, "duration": 4,
    "asset": {"type": "LightRangeAsset", "startRange": 2, "endRange": 6}}]},
  {"type": "LightFlickerTrack", "name": "Candle", "clips": [{"start": 0, "duration": 4,
    "asset": {"type": "LightIntensityFlickerAsset", "startIntensity": 0, "endIntensity": 1,
              "curve": {"constant": [0, 1, 1]}, "flickerCurve": {"constant": [0, 0.5, 0.5]}}}]},
  {"type": "WindowsTrack", "name": "Windows", "clips": [
    {"start": 0, "duration": 1, "asset": {"type": "WindowsResetAsset", "visilibity": true}},
    {"start": 1, "duration": 4, "asset": {"type": "WindowsAsset", "windowsIDs": [7, 255]}},
    {"start": 1, "duration": 4, "asset": {"type": "WindowsFlickerAsset", "windowsIDs": [8],
                                          "flickerCurve": {"constant": [0, 1, 0.5]}}}]},
  {"type": "ParticleSystemTrack", "name": "Sparks", "clips": [{"start": 1, "duration": 1,
    "asset": {"type": "ParticleSystemBurstAsset", "initialEmissionValue": 6, "endEmissionValue": 6, "emitOneTime": true}}]},
  {"type": "ReflectionProbeTrack", "name": "Probe", "clips": [{"start": 0, "duration": 4,
    "asset": {"type": "ReflectionProbeAsset", "startIntensity": 1, "endIntensity": 0}}]},
  {"type": "ComponentTrack", "name": "Glow", "clips": [{"start": 1, "duration": 4, "asset": {"type": "ComponentAsset"}}]},
  {"type": "ScriptValueTrack", "name": "Value", "clips": [{"start": 0, "duration": 4,
    "asset": {"type": "ScriptValueAsset", "curve": {"linear": [0, 0, 1, 8]}}}]},
  {"type": "CameraRotationTrack", "name": "Rig", "clips": [{"start": 0, "duration": 1,
    "asset": {"type": "CameraRotationAsset", "useZAxis": true, "zAxisSpeedCurve": {"constant": [0, 1, 0]}}}]},
  {"type": "UnbindedTrack", "name": "Quality", "clips": [
    {"start": 0.5, "duration": 0.1, "asset": {"type": "PixelLightCountAsset", "pixelLightCount": 0}},
    {"start": 0, "duration": 4, "asset": {"type": "PixelDensityAsset", "pixelDensity": 0.7}},
    {"start": 0, "duration": 4, "asset": {"type": "FixedFoveatedRenderingAsset", "level": "Medium"}},
    {"start": 0, "duration": 4, "asset": {"type": "ShaderGlobalFloatFeederAsset",
                                          "template": {"variableName": "_Dusk", "curve": {"linear": [0, 0, 1, 1]}}}}]}
]})";

// Three tracks share the one lamp without conflict because each writes a different value:
// intensity, colour and range. The candle starts disabled so that its being enabled later can only
// come from the Glow track, and the Sparks system neither plays on awake nor emits by itself, so
// its particles must come from the burst clip. Rig and Quality have no binding here, and loading
// must still report nothing.
const char* SCENE = R"({"objects": [
  {"name": "Director", "components": [
    {"type": "TimelinePlayer", "timeline": {"asset": "timelines/Effects"}, "bindings": [
      {"track": "Lamp", "value": {"ref": "Lamp", "component": "Light"}},
      {"track": "Lamp Colour", "value": {"ref": "Lamp", "component": "Light"}},
      {"track": "Lamp Range", "value": {"ref": "Lamp", "component": "Light"}},
      {"track": "Candle", "value": {"ref": "Candle", "component": "Light"}},
      {"track": "Windows", "value": {"ref": "Town", "component": "WindowsManager"}},
      {"track": "Sparks", "value": {"ref": "Sparks", "component": "ParticleSystem"}},
      {"track": "Probe", "value": {"ref": "Probe", "component": "ReflectionProbe"}},
      {"track": "Glow", "value": {"ref": "Candle", "component": "Light"}},
      {"track": "Value", "value": {"ref": "Town", "component": "ScriptValueReceiver"}}]}]},
  {"name": "Lamp", "components": [{"type": "Light", "lightType": "Spot"}]},
  {"name": "Candle", "components": [{"type": "Light", "enabled": false}]},
  {"name": "Town", "components": [
    {"type": "WindowsManager", "meshRenderers": [{"ref": "Town/Houses", "component": "MeshRenderer"}], "style": "old town"},
    {"type": "ScriptValueReceiver"}],
   "children": [{"name": "Houses", "components": [{"type": "MeshRenderer"}]}]},
  {"name": "Sparks", "components": [{"type": "ParticleSystem", "main": {"playOnAwake": false}, "emission": {"enabled": false}}]},
  {"name": "Probe", "components": [{"type": "ReflectionProbe"}]}
]})";

// Writes the shared timeline and scene into a temporary episode folder and captures the log. Tests
// declare it before their session, so the folder and the sink exist before the session starts and
// are destroyed after it.
struct Content {
    Testing::TempFolder episode{"velmora-effect-tracks"};
    CaptureSink logs;
    Content() {
        episode.Write("timelines/Effects.timeline.json", TIMELINE);
        episode.Write("scenes/Town.scene.json", SCENE);
    }
};

// Takes the whole path from JSON to targets: load the scene, step the world to 2 s, then read each
// bound object and the global settings. The expected numbers follow from the clip times and curves
// in TIMELINE, so a change there has to be worked through here.
TEST(EffectTrackContent, EveryTrackAndClipKindReadsBindsAndPlaysFromContent) {
    Content content;
    Velmora::App::RunSession session{Velmora::App::RunServices{content.episode.Path(), 0.25, {}}};
    World& world = session.World();
    ContentDiagnostics diagnostics;
    // An assertion rather than an expectation, because the lookups below dereference what Find
    // returns and would crash on a scene that did not load.
    ASSERT_NE(SceneLoader::Load(world, "scenes/Town", &diagnostics), nullptr);
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(diagnostics.Empty()) << diagnostics.All().front().ToString();
    // Eight frames of 0.25 s. Nobody calls Play here: the player starts on awake, as the scene
    // leaves playOnAwake unset.
    for (int i = 0; i < 8; ++i) world.Step();  // 2 s

    auto* lamp = world.Find("Lamp")->GetComponent<Light>();
    EXPECT_EQ(lamp->type, LightType::Spot);
    EXPECT_FLOAT_EQ(lamp->intensity, 2.0f);
    // Halfway between red at 0 and blue at 1, so both channels stand at 0.5.
    EXPECT_EQ(lamp->color, Color(0.5f, 0.0f, 0.5f, 1.0f));
    EXPECT_FLOAT_EQ(lamp->range, 4.0f);
    auto* candle = world.Find("Candle")->GetComponent<Light>();
    // The main curve is 1 and the flicker curve 0.5 throughout, so the value is 0 + (1 - 0) * 1 *
    // 0.5.
    EXPECT_FLOAT_EQ(candle->intensity, 0.5f);
    EXPECT_TRUE(candle->IsEnabled()) << "switched on by the component track";
    auto* town = world.Find("Town")->GetComponent<Velmora::Tracks::WindowsManager>();
    EXPECT_EQ(town->style, "old town");
    // The reset clip ended at 1 s, and no later clip names window 0, so this also shows that the
    // reset value stays after its clip.
    EXPECT_FLOAT_EQ(town->windowsVisibility[0], 1.0f) << "reset at first";
    // Local time is 1 s of 4 s, so the progress t is 0.25, and 3t² - 2t³ gives 0.1875 - 0.03125 =
    // 0.15625.
    EXPECT_NEAR(town->windowsVisibility[7], 0.15625f, 1e-6f);  // the ease-in-out curve at 0.25
    // The same eased 0.15625, multiplied by the constant flicker of 0.5.
    EXPECT_NEAR(town->windowsVisibility[8], 0.078125f, 1e-6f);
    EXPECT_FLOAT_EQ(world.Find("Town")->GetComponent<Velmora::Tracks::ScriptValueReceiver>()->Value, 4.0f);
    // The clip covers several frames, from 1 s to 2 s, yet emitOneTime must keep the burst at six
    // particles instead of six for each frame.
    EXPECT_EQ(world.Find("Sparks")->GetComponent<ParticleSystem>()->ParticleCount(), 6);
    EXPECT_FLOAT_EQ(world.Find("Probe")->GetComponent<ReflectionProbe>()->intensity, 0.5f);
    // The clip ended at 0.6 s, so the setting has to outlast it.
    EXPECT_EQ(QualitySettings::pixelLightCount, 0);
    EXPECT_FLOAT_EQ(HeadsetRuntime::Current().GetEyeTextureResolutionScale(), 0.7f);
    EXPECT_EQ(HeadsetRuntime::Current().GetFixedFoveatedRenderingLevel(), FoveationLevel::Medium);
    EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_Dusk"), 0.5f);
    // The sink was in place before the session, so this covers loading as well as the eight
    // frames.
    EXPECT_EQ(content.logs.Count(LogLevel::Warning) + content.logs.Count(LogLevel::Error), 0u);
}

// Shows that bad content is reported piece by piece while the rest of the timeline still loads:
// two bad window numbers and one misplaced clip give three messages, and the good numbers and the
// good clip survive.
TEST(EffectTrackContent, WindowNumbersOutsideTheTableAndClipsOnTheWrongTrackAreReportedWithFileAndPlace) {
    Content content;
    content.episode.Write("timelines/Bad.timeline.json", R"({"type": "TimelineAsset", "tracks": [
      {"type": "WindowsTrack", "name": "Windows", "clips": [
        {"start": 0, "duration": 1, "asset": {"type": "WindowsAsset", "windowsIDs": [3, 256, -1, 12]}},
        {"start": 1, "duration": 1, "asset": {"type": "LightIntensityAsset"}}]}]})");
    // The asset is loaded straight from the database, as reading the timeline needs neither a
    // session nor a scene.
    AssetDatabase db(content.episode.Path());
    ContentDiagnostics diagnostics;
    auto* timeline = db.Load<TimelineAsset>("timelines/Bad", &diagnostics);
    ASSERT_NE(timeline, nullptr);
    std::vector<std::string> messages;
    for (const Diagnostic& d : diagnostics.All()) messages.push_back(d.ToString());
    // The exact count guards against extra messages, which the substring searches below would not
    // notice.
    EXPECT_EQ(messages.size(), 3u) << ::testing::PrintToString(messages);
    auto has = [&](const std::string& text) {
        for (const auto& m : messages)
            if (m.find(text) != std::string::npos) return true;
        return false;
    };
    // Places in messages count from zero, so windowsIDs/1 is the second entry, 256, one above the
    // highest number allowed.
    EXPECT_TRUE(
        has("timelines/Bad.timeline.json: /tracks/0/clips/0/asset/windowsIDs/1: expected a whole number from 0 to 255, "
            "got the number 256"))
        << ::testing::PrintToString(messages);
    // The entry -1 fails at the lower end of the same range. Only the file and place are checked,
    // as the wording is covered by the case above.
    EXPECT_TRUE(has("timelines/Bad.timeline.json: /tracks/0/clips/0/asset/windowsIDs/2:"))
        << ::testing::PrintToString(messages);
    // The clip kind is valid in itself and wrong only for this track, so the message has to name
    // the track, its type and the kinds it takes.
    EXPECT_TRUE(
        has("timelines/Bad.timeline.json: /tracks/0/clips/1/asset: track 'Windows' (a WindowsTrack) does not take "
            "LightIntensityAsset clips (it takes WindowsAsset, WindowsFlickerAsset, WindowsResetAsset)"))
        << ::testing::PrintToString(messages);
    // The misplaced light clip is dropped, leaving one. The assertion protects the access to
    // clips[0] below.
    const auto& clips = timeline->FindTrack("Windows")->GetClips();
    ASSERT_EQ(clips.size(), 1u);
    // The numbers are stored as uint8_t, where an unchecked 256 would wrap to 0 and -1 to 255,
    // both real windows. Dropping them keeps 3 and 12 in their order.
    EXPECT_EQ(clips[0]->GetAsset<Velmora::Tracks::WindowsAsset>()->WindowsIDs(), (std::vector<uint8_t>{3, 12}))
        << "the bad numbers are left out, not read as window 0";
}

// A binding must match the type its track drives. The probe is bound twice, wrongly to Windows and
// rightly to Probe, so a single error shows that only the mismatch is reported and that tracks
// left without a binding are not errors.
TEST(EffectTrackContent, ATrackBoundToAnotherKindOfObjectIsReportedWithFileAndPlace) {
    Content content;
    content.episode.Write("scenes/Wrong.scene.json", R"({"objects": [
      {"name": "Director", "components": [
        {"type": "TimelinePlayer", "timeline": {"asset": "timelines/Effects"}, "playOnAwake": false, "bindings": [
          {"track": "Windows", "value": {"ref": "Probe", "component": "ReflectionProbe"}},
          {"track": "Probe", "value": {"ref": "Probe", "component": "ReflectionProbe"}}]}]},
      {"name": "Probe", "components": [{"type": "ReflectionProbe"}]}]})");
    Velmora::App::RunSession session{Velmora::App::RunServices{content.episode.Path(), 0.25, {}}};
    ContentDiagnostics diagnostics;
    // The returned scene is ignored because only the diagnostics matter here. With playOnAwake
    // false and no world step, playback plays no part in the result.
    SceneLoader::Load(session.World(), "scenes/Wrong", &diagnostics);
    ASSERT_EQ(diagnostics.ErrorCount(), 1u);
    const std::string message = diagnostics.All().front().ToString();
    // The place leads through the Director object and its player to the first binding's value, and
    // the message names both the expected type and what was found.
    EXPECT_NE(message.find("scenes/Wrong.scene.json: /objects/0/components/0/bindings/0/value: the track 'Windows' "
                           "(a WindowsTrack) is bound to a WindowsManager, not to the ReflectionProbe on 'Probe'"),
              std::string::npos)
        << message;
}

}  // namespace
}  // namespace EffectTrackTest
