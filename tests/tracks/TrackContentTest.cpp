// The renderer tracks as authored content: every setting under its authored name, and what
// `velmora check` says about clips and bindings of the wrong kind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/TempFolder.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/assets/ContentCheck.h"
#include "platform/sequencer/TimelineAsset.h"
#include "tracks/ParentTrack.h"
#include "tracks/RendererGroup/RendererGroupTrack.h"
#include "tracks/RendererTrack.h"

namespace TrackTest {
namespace {

using namespace Engine;
using namespace Velmora::Tracks;

// Every field of every clip kind, by the names authors use.
const char* TIMELINE = R"({"type": "TimelineAsset", "tracks": [
  {"type": "RendererTrack", "name": "Sign", "clips": [
    {"start": 0, "duration": 1, "asset": {"type": "MaterialColorAsset", "animationCurve": {"linear": [0, 0, 1, 1]},
      "startColor": "#102030", "endColor": [1, 0.5, 0], "colorName": "_Tint"}},
    {"start": 1, "duration": 1, "asset": {"type": "MaterialColorFlickerAsset", "flickerCurve": {"keys": [[0, 0], [0.5, 1]]},
      "curve": {"constant": [0, 1, 1]}, "startColor": "#000000", "endColor": "#FFFFFF", "colorName": "_Tint"}},
    {"start": 2, "duration": 1, "asset": {"type": "MaterialFloatAsset", "startValue": 2, "endValue": 3,
      "animationCurve": {"easeInOut": [0, 0, 1, 1]}, "valueName": "_Glow"}},
    {"start": 3, "duration": 1, "asset": {"type": "MaterialFloatFlickerAsset", "startValue": 2, "endValue": 3,
      "animationCurve": {"easeInOut": [0, 0, 1, 1]}, "flickerCurve": {"constant": [0, 1, 1]}, "valueName": "_Glow"}},
    {"start": 4, "duration": 1, "asset": {"type": "MaterialTextureOffsetAsset", "startValue": [0, 0], "endValue": [0.5, 2],
      "animationCurve": {"linear": [0, 0, 1, 1]}, "textureName": "_MainTex"}},
    {"start": 5, "duration": 1, "asset": {"type": "ParentMaterialColorAsset"}}]},
  {"type": "ParentTrack", "name": "House", "clips": [
    {"start": 0, "duration": 1, "asset": {"type": "ParentMaterialColorAsset", "animationCurve": {"linear": [0, 0, 1, 1]},
      "startColor": "#000000", "endColor": "#FFD080", "colorName": "_Color"}},
    {"start": 1, "duration": 1, "asset": {"type": "ParentMaterialColorFlickerAsset", "animationCurve": {"linear": [0, 0, 1, 1]},
      "flickerCurve": {"keys": [[0, 1], [0.2, 0]]}, "startColor": "#000000", "endColor": "#FFFFFF", "colorName": "_Color"}},
    {"start": 2, "duration": 1, "asset": {"type": "ParentMaterialFloatAsset", "startValue": 0, "endValue": 1,
      "animationCurve": {"linear": [0, 0, 1, 1]}, "valueName": "_Value"}},
    {"start": 3, "duration": 1, "asset": {"type": "ParentMaterialFloatFlickerAsset", "startValue": 0, "endValue": 1,
      "animationCurve": {"linear": [0, 0, 1, 1]}, "flickerCurve": {"constant": [0, 1, 1]}, "valueName": "_Value"}},
    {"start": 4, "duration": 1, "asset": {"type": "ParentMaterialTextureOffsetAsset", "startValue": [0, 0],
      "endValue": [1, 0], "animationCurve": {"linear": [0, 0, 1, 1]}, "textureName": "_MainTex"}},
    {"start": 5, "duration": 1, "asset": {"type": "ParentMaterialGroupAsset",
      "globalIntensityCurve": {"linear": [0, 0, 1, 1]}, "globalColorCurve": {"linear": [0, 0, 1, 1]},
      "rendererMaterials": [{"modifyIntensity": true, "startIntensity": 0, "endIntensity": 2,
        "useLocalIntensityCurve": true, "intensityCurve": {"linear": [0, 0, 1, 1]}, "intensityName": "_Glow",
        "modifyColor": true, "startColor": "#000000", "endColor": "#FFFFFF", "useLocalColorCurve": false,
        "colorCurve": {"linear": [0, 0, 1, 1]}, "colorName": "_Tint"}]}}]},
  {"type": "RendererGroupTrack", "name": "Street", "clips": [
    {"start": 0, "duration": 6, "asset": {"type": "RendererGroupAsset",
      "globalIntensityCurve": {"linear": [0, 0, 1, 1]}, "globalColorCurve": {"easeInOut": [0, 0, 1, 1]},
      "rendererMaterials": [{"renderer": {"exposedName": "sign"}, "modifyIntensity": true, "startIntensity": 0,
        "endIntensity": 2, "useLocalIntensityCurve": false, "intensityCurve": {"linear": [0, 0, 1, 1]},
        "modifyColor": true, "startColor": "#000000", "endColor": "#FFFFFF", "useLocalColorCurve": true,
        "colorCurve": {"linear": [0, 0, 1, 1]}}]}}]}]})";

// The player's "sign" reference supplies the renderer that the Street clip names by its
// exposedName. The first binding asks for a Renderer where the object carries a MeshRenderer, and
// no message is expected for it, so the base type is enough. The other two are wrong on purpose:
// House, a ParentTrack, gets a component where it needs a GameObject, and Street gets an object
// although its track type takes no binding.
const char* SCENE = R"({"objects": [
  {"name": "Town", "components": [
    {"type": "TimelinePlayer", "timeline": {"asset": "timelines/Town"},
     "references": [{"key": "sign", "value": {"ref": "Town/Sign", "component": "Renderer"}}],
     "bindings": [{"track": "Sign", "value": {"ref": "Town/Sign", "component": "Renderer"}},
                  {"track": "House", "value": {"ref": "Town/Sign", "component": "MeshRenderer"}},
                  {"track": "Street", "value": {"ref": "Town"}}]}],
   "children": [{"name": "Sign", "components": [{"type": "MeshRenderer"}]}]}]})";

// Uses the same two files twice. First the content check runs over the folder and its complete
// list of messages is compared, then the timeline is loaded through an AssetDatabase and a few
// settings are read back from the typed assets.
TEST(TrackContent, EverySettingReadsUnderItsNameAndCheckReportsWrongKindsByPlace) {
    // Both the check and the later load read from this folder, so it has to stay alive for the
    // whole test.
    Testing::TempFolder episode;
    episode.Write("timelines/Town.timeline.json", TIMELINE);
    episode.Write("scenes/Town.scene.json", SCENE);
    const ContentCheckResult result = CheckEpisode(episode.Path());
    std::vector<std::string> messages;
    // Flattening each diagnostic to text lets one comparison cover the file, the place inside it
    // and the wording together.
    for (const Diagnostic& d : result.diagnostics.All()) messages.push_back(d.ToString());
    // The whole list is compared, so one extra message about a setting in the timeline fails the
    // test just as a missing one does. Places count from zero: clips/5 is the sixth clip of Sign,
    // the one starting at 5 s, and bindings/1 and bindings/2 are House and Street. A clip or
    // binding added above these in the JSON shifts the numbers here.
    const std::vector<std::string> expected = {
        "timelines/Town.timeline.json: /tracks/0/clips/5/asset: track 'Sign' (a RendererTrack) does not take "
        "ParentMaterialColorAsset clips (it takes MaterialColorAsset, MaterialFloatAsset, MaterialColorFlickerAsset, "
        "MaterialFloatFlickerAsset, MaterialTextureOffsetAsset); the clip is left out",
        "scenes/Town.scene.json: /objects/0/components/0/bindings/1/value: the track 'House' (a ParentTrack) is bound "
        "to a GameObject, not to the MeshRenderer on 'Sign'; its clips would do nothing",
        "scenes/Town.scene.json: /objects/0/components/0/bindings/2/value: the track 'Street' (a RendererGroupTrack) "
        "is bound to nothing; this binding is not used",
    };
    // This does not stop the test on a mismatch, so the loading half below still reports its own
    // results.
    EXPECT_EQ(messages, expected);

    AssetDatabase db(episode.Path());
    db.SetLogDiagnostics(false);  // reported above
    // The key leaves off the .timeline.json ending that the file was written with, in the same
    // form as the scene's "asset" entry.
    const auto* timeline = db.Load<TimelineAsset>("timelines/Town");
    ASSERT_NE(timeline, nullptr);
    // Index 4 comes before the clip that is left out of this track, so dropping that one does not
    // move it. Putting the wrong clip earlier in the list would.
    const auto* offset = timeline->FindTrack("Sign")->GetClips().at(4)->GetAsset<MaterialTextureOffsetAsset>();
    ASSERT_NE(offset, nullptr);
    // A two-number array fills a Vector2 in the order x, y: [0.5, 2] gives x 0.5 and y 2.
    EXPECT_EQ(offset->endValue, Vector2(0.5f, 2.0f));
    EXPECT_EQ(offset->textureName, "_MainTex");
    // Sign loses its clip at index 5 because of its kind, but House accepts all six of its clips,
    // so index 5 here is the group asset that starts at 5 s.
    const auto* group =
        timeline->FindTrack("House")->GetClips().at(5)->GetAsset<RendererGroup::ParentMaterialGroupAsset>();
    ASSERT_NE(group, nullptr);
    // Stops the test on a wrong size, since indexing an empty vector on the next line would be
    // undefined behaviour.
    ASSERT_EQ(group->rendererMaterials.size(), 1u);
    EXPECT_EQ(group->rendererMaterials[0].intensityName, "_Glow");
    // The unused binding concerns only the scene's player; the Street track and its clip still
    // load from the timeline.
    const auto* street = timeline->FindTrack("Street")->GetClips().at(0)->GetAsset<RendererGroup::RendererGroupAsset>();
    ASSERT_NE(street, nullptr);
    // Only the timeline is loaded here, without the scene's player, so the reference can be
    // checked just as the key it stores. The key has to match the one in the player's references
    // for the clip to find its renderer.
    EXPECT_EQ(street->rendererMaterials.at(0).renderer.exposedName, "sign");
}

}  // namespace
}  // namespace TrackTest
