/*
 * Checks which clips and bindings a track declared through TrackKind takes, first by asking the
 * track itself and then through the content check of an episode on disk. The small clip and track
 * types are recorded for reflection between the two halves of the namespace, which lets the JSON
 * of the second test name them in its "type" fields. That test writes a timeline and a scene that
 * binds its tracks, runs CheckEpisode over the folder and compares the full text of each
 * diagnostic, so a changed wording or order fails it too.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../../support/TempFolder.h"
#include "platform/assets/ContentCheck.h"
#include "platform/reflect/Registry.h"
#include "platform/render/Light.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "platform/sequencer/ClipBehaviour.h"
#include "platform/sequencer/NestedPlayerClip.h"
#include "platform/sequencer/PlayableAsset.h"
#include "platform/sequencer/TrackKind.h"

namespace KindTest {

using namespace Engine;

// Gives no behaviour, since these tests look at the kind of a clip and never play one.
struct LampClip : PlayableAsset {
    std::unique_ptr<ClipBehaviour> CreateBehaviour(const BehaviourContext&) const override { return nullptr; }
};
// Adds nothing to its base, so only its type can make a track refuse it.
struct LampFlickerClip : LampClip {};
struct DimClip : PlayableAsset {
    std::unique_ptr<ClipBehaviour> CreateBehaviour(const BehaviourContext&) const override { return nullptr; }
};
class LampTrack : public TrackKind<Light, LampClip, DimClip> {};
// A binding kind of void declares a track that is bound to nothing, which TakesNothing reports
// below.
class LooseTrack : public TrackKind<void, DimClip> {};

}  // namespace KindTest

// Recorded with the namespace, yet the JSON and the messages below use the bare name, as in
// "LampClip".
VELMORA_RECORD(KindTest::LampClip);
VELMORA_RECORD(KindTest::LampFlickerClip);
VELMORA_RECORD(KindTest::DimClip);
VELMORA_RECORD(KindTest::LampTrack);
VELMORA_RECORD(KindTest::LooseTrack);

namespace KindTest {
namespace {

TEST(TrackKind, TakesExactlyItsClipKindsAndObjectsOfItsBindingKind) {
    const LampTrack lamp;
    EXPECT_TRUE(lamp.AcceptsClip(LampClip()));
    EXPECT_TRUE(lamp.AcceptsClip(DimClip()));
    EXPECT_FALSE(lamp.AcceptsClip(LampFlickerClip())) << "a derived kind is a kind of its own";
    EXPECT_FALSE(lamp.AcceptsClip(NestedPlayerClip()));
    EXPECT_EQ(lamp.DescribeClipKinds(), "LampClip, DimClip");
    EXPECT_EQ(lamp.GetBinding().Describe(), "a Light");

    World world;
    GameObject* object = world.CreateGameObject("Lamp");
    Light* light = object->AddComponent<Light>();
    EXPECT_TRUE(lamp.GetBinding().Accepts(*light));
    // The object holds a Light, but a component binding wants the component itself and does not
    // look for it on the object.
    EXPECT_FALSE(lamp.GetBinding().Accepts(*object));

    const LooseTrack loose;
    EXPECT_TRUE(loose.GetBinding().TakesNothing());
    EXPECT_FALSE(loose.GetBinding().Accepts(*light));
    EXPECT_TRUE(TrackAsset().GetBinding().Accepts(*object)) << "the generic track takes anything";
    EXPECT_EQ((TrackBinding::Of<Light, GameObject>().Describe()), "a Light or a GameObject");
}

// What `velmora check` tells about a timeline file and the scene that binds its tracks.
TEST(TrackKind, ContentChecksReportClipsOnTheWrongTrackAndBindingsOfTheWrongKindByFileAndPlace) {
    Testing::TempFolder episode;
    // Only the second clip of the first track is wrong: LampFlickerClip derives from LampClip but
    // is not listed by LampTrack. Porch, Hall and Loose have no clips, so they can only be
    // reported for their bindings in the scene.
    episode.Write("timelines/Street.timeline.json", R"({"type": "TimelineAsset", "tracks": [
      {"type": "LampTrack", "name": "Lamp", "clips": [
        {"start": 0, "duration": 1, "asset": {"type": "LampClip"}},
        {"start": 1, "duration": 1, "asset": {"type": "LampFlickerClip"}}]},
      {"type": "LampTrack", "name": "Porch"},
      {"type": "LampTrack", "name": "Hall"},
      {"type": "LooseTrack", "name": "Loose"}]})");
    // The binding of Lamp is right and must give no message. Porch names an object where a Light
    // is wanted, Hall a component of another type, and Loose gives a value to a track that takes
    // none. Places count from 0, so Porch is reported at bindings/1.
    episode.Write("scenes/Street.scene.json", R"({"objects": [
      {"name": "Director", "components": [
        {"type": "TimelinePlayer", "timeline": {"asset": "timelines/Street"}, "bindings": [
          {"track": "Lamp", "value": {"ref": "Lamp", "component": "Light"}},
          {"track": "Porch", "value": {"ref": "Lamp"}},
          {"track": "Hall", "value": {"ref": "Director", "component": "TimelinePlayer"}},
          {"track": "Loose", "value": {"ref": "Lamp"}}]}]},
      {"name": "Lamp", "components": [{"type": "Light"}]}]})");
    const ContentCheckResult result = CheckEpisode(episode.Path());
    std::vector<std::string> messages;
    for (const Diagnostic& d : result.diagnostics.All()) messages.push_back(d.ToString());
    const std::vector<std::string> expected = {
        "timelines/Street.timeline.json: /tracks/0/clips/1/asset: track 'Lamp' (a LampTrack) does not take "
        "LampFlickerClip clips (it takes LampClip, DimClip); the clip is left out",
        "scenes/Street.scene.json: /objects/0/components/0/bindings/1/value: the track 'Porch' (a LampTrack) is bound "
        "to a Light, not to the GameObject 'Lamp'; its clips would do nothing (it has one: name it with "
        "\"component\": \"Light\")",
        "scenes/Street.scene.json: /objects/0/components/0/bindings/2/value: the track 'Hall' (a LampTrack) is bound "
        "to a Light, not to the TimelinePlayer on 'Director'; its clips would do nothing",
        "scenes/Street.scene.json: /objects/0/components/0/bindings/3/value: the track 'Loose' (a LooseTrack) is bound "
        "to nothing; this binding is not used",
    };
    // Compares the order as well: the timeline's message comes before those of the scene, which
    // follow the order of its bindings.
    EXPECT_EQ(messages, expected);
    EXPECT_EQ(result.diagnostics.ErrorCount(), 3u) << "the unused binding is a warning";
}

}  // namespace
}  // namespace KindTest
