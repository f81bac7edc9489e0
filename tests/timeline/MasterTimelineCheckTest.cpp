// The bundled episode with its scene list or master timeline broken: `velmora check` names the
// file and the place, `velmora play` refuses it, and a run that generates the timeline reports it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/PlayOptions.h"
#include "app/Player.h"
#include "core/flow/InitializationSteps/MasterTimelineSetup.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/assets/ContentCheck.h"
#include "platform/assets/SceneLoader.h"
#include "platform/base/Log.h"
#include "platform/scene/World.h"
#include "tests/support/TempFolder.h"
#include "timeline/MasterTimeline.h"
#include "timeline/RuntimeMasterTimelineGenerator.h"

namespace {

using Json = nlohmann::json;

// A copy of the bundled episode with one of its files changed.
struct BrokenEpisode {
    // Has to be declared before root, whose initializer reads the folder's path.
    Testing::TempFolder folder{"velmora-broken"};
    std::filesystem::path root = folder.Path() / "ep01";

    // Copies the whole tree, so changes and runs work on the copy and leave the bundled files
    // alone.
    BrokenEpisode() {
        std::filesystem::copy(std::filesystem::path(VELMORA_SOURCE_DIR) / "episodes/ep01", root,
                              std::filesystem::copy_options::recursive);
    }
    // Reads the file, lets the caller edit the document, and writes it back whole. The input
    // stream is a temporary that is closed at the end of its statement, before the same file is
    // opened for writing.
    void Change(const std::string& file, const std::function<void(Json&)>& change) const {
        Json json = Json::parse(std::ifstream(root / file));
        change(json);
        std::ofstream(root / file) << json.dump(1);
    }
};

constexpr const char* EPISODE = "assets/Episode01.asset.json";
constexpr const char* MASTER = "timelines/MasterTimeline.timeline.json";

// Returns a reference into the document, so a caller can rename the track in place; it holds only
// until the array is changed. Groups are not searched. A name that is not there throws, so a
// change in the bundled content cannot quietly turn a case into one that breaks nothing.
Json& TrackNamed(Json& timeline, const std::string& name) {
    for (Json& track : timeline["tracks"])
        if (track["name"] == name) return track;
    throw std::runtime_error("no track " + name);
}

// Searching backwards from position 0 can match only at the start, which makes this a prefix test.
bool IsStoryTrack(const Json& track) { return track["name"].get<std::string>().rfind("Story_", 0) == 0; }

}  // namespace

// Each case breaks a fresh copy of the episode and then tries it twice: through the content check,
// and through a player that must refuse to run it.
TEST(MasterTimelineCheck, AnEpisodeWithNothingOrScenesOutOfPlaceIsReportedAndRefused) {
    using Change = std::pair<const char*, std::function<void(Json&)>>;
    struct Case {
        const char* what;
        std::vector<Change> changes;
        std::string message;  // the one error
    };
    // Makes a change that drops the story tracks not in the list and keeps other tracks, such as
    // the audio. The names are captured by value because the returned function is called after
    // this one has returned.
    auto storyTracksOnly = [](std::vector<std::string> names) {
        return [names](Json& t) {
            Json kept = Json::array();
            for (const Json& track : t["tracks"])
                if (!IsStoryTrack(track) || std::find(names.begin(), names.end(), track["name"]) != names.end())
                    kept.push_back(track);
            t["tracks"] = kept;
        };
    };
    // Where a scene has two tracks, the later one in the document is reported and the earlier one
    // is named in brackets. Renaming the track at index 3 to Story_020_Lake, which is already at
    // index 2, gives an error at /tracks/3/name that mentions /tracks/2.
    const Case cases[] = {
        {"an empty scene list",
         {{EPISODE, [](Json& e) { e["sceneRepresentations"] = Json::array(); }}},
         "assets/Episode01.asset.json: /sceneRepresentations: the episode has no scene descriptions; there would be "
         "nothing "
         "to play"},
        {"a master timeline without scene tracks",
         {{MASTER, storyTracksOnly({})}},
         "timelines/MasterTimeline.timeline.json: /tracks: no track of the master timeline is named after a story "
         "scene "
         "(such as Story_010_TownSchool); there would be nothing to play"},
        {"scene tracks that no scene description is for",
         {{MASTER, storyTracksOnly({"Story_052_GrandfatherBasement"})},
          {EPISODE,
           [](Json& e) {
               // The one description left is for the town school, while the one story track left
               // is the basement, so each list has an entry but they share no scene.
               e["sceneRepresentations"] = Json::array({{{"asset", "assets/010_TownSchool"}}});
           }}},
         "assets/Episode01.asset.json: /sceneRepresentations: no scene description is for a scene of the master "
         "timeline "
         "(timelines/MasterTimeline.timeline.json); there would be nothing to play"},
        {"a scene on two tracks",
         {{MASTER, [](Json& t) { TrackNamed(t, "Story_030_TotoHouse")["name"] = "Story_020_Lake"; }}},
         "timelines/MasterTimeline.timeline.json: /tracks/3/name: the scene Story_020_Lake already has a track "
         "(/tracks/2); "
         "a scene has one track on the master timeline, or it is played out of place"},
        {"a scene on two tracks, one of them in a group",
         {{MASTER,
           [](Json& t) {
               // The track is copied into the group and the original stays in place, which is what
               // makes the scene appear twice.
               Json group = {{"type", "GroupTrack"},
                             {"name", "Again"},
                             {"children", Json::array({TrackNamed(t, "Story_010_TownSchool")})}};
               // Inserted just after the original at index 0, so the copy inside the group is the
               // later one and is reported at /tracks/1/children/0.
               t["tracks"].insert(t["tracks"].begin() + 1, group);
           }}},
         "timelines/MasterTimeline.timeline.json: /tracks/1/children/0/name: the scene Story_010_TownSchool already "
         "has a "
         "track (/tracks/0)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BrokenEpisode episode;
        for (const auto& [file, change] : c.changes) episode.Change(file, change);

        const Engine::ContentCheckResult check = Engine::CheckEpisode(episode.root);
        std::vector<std::string> errors;
        for (const Engine::Diagnostic& d : check.diagnostics.All()) errors.push_back(d.ToString());
        // Diagnostics of whatever level count here, so the broken place must not set off further
        // messages. It also guards the access to errors[0] below.
        ASSERT_EQ(errors.size(), 1u) << testing::PrintToString(errors);
        // Only the beginning has to match, so the expected message may leave out the end of the
        // text.
        EXPECT_EQ(errors[0].rfind(c.message, 0), 0u) << errors[0];

        // Created before the player, so that it also captures what is logged while the player is
        // being set up.
        Engine::CaptureSink log;
        Velmora::App::PlayOptions options;
        options.console = options.progress = options.printSummary = false;
        options.episode = episode.root;
        Velmora::App::Player player(options);
        EXPECT_EQ(player.Run(), 2) << "the episode is not played";
        EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, c.message));
    }
}

// Covers the path that skips the content check: the scene is loaded directly and the error has to
// come from generating the timeline.
TEST(MasterTimelineCheck, ARunReportsASceneOnTwoTracksWhenItGeneratesTheTimeline) {
    // Declared first and so destroyed last: the database and the world are gone before the folder
    // is removed.
    BrokenEpisode episode;
    episode.Change(MASTER, [](Json& t) { TrackNamed(t, "Story_030_TotoHouse")["name"] = "Story_020_Lake"; });
    Engine::CaptureSink log;
    Engine::AssetDatabase db(episode.root);
    Engine::World world;
    ASSERT_NE(Engine::SceneLoader::Load(world, "scenes/Boot"), nullptr);
    world.Find("ApplicationManager")->SetActive(false);  // no start-up of its own
    Velmora::RuntimeMasterTimelineGenerator generator(2.0);
    // The duplicate is reported but does not stop generation, which still gives a timeline.
    EXPECT_NE(Velmora::GenerateAndInstallMasterTimeline(generator), nullptr);
    const auto errors = log.Messages(Engine::LogLevel::Error);
    // Counts only the messages about a second track, so other errors do not matter here, but the
    // duplicate must be reported exactly once.
    EXPECT_EQ(std::count_if(errors.begin(), errors.end(),
                            [](const std::string& m) { return m.find("already has a track") != std::string::npos; }),
              1)
        << testing::PrintToString(errors);
    EXPECT_TRUE(
        log.Contains(Engine::LogLevel::Error,
                     "timelines/MasterTimeline.timeline.json: /tracks/3/name: the scene Story_020_Lake already has a "
                     "track (/tracks/2)"));
}
