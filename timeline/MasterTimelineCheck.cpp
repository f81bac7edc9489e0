/*
 * Checks an authored master timeline for content that would leave the episode unplayable, and
 * reports what it finds as errors in the diagnostics it is given. CheckMasterTimeline first lets
 * CheckSceneTracks walk the track tree and map each scene to its first track, then compares those
 * scenes with the episode's descriptions. A rule registered during static initialisation runs the
 * whole check on the master timelines of a scene, while CheckSceneTracks can also be called alone.
 */
#include "timeline/MasterTimelineCheck.h"

#include <functional>
#include <map>
#include <string>

#include <fmt/format.h>

#include "content/catalogue/EpisodeData.h"
#include "content/catalogue/EpisodeDataDrawer.h"
#include "platform/assets/ContentCheck.h"
#include "platform/reflect/ContentDiagnostics.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/sequencer/GroupTrack.h"
#include "platform/sequencer/TimelineAsset.h"
#include "platform/sequencer/TimelinePlayer.h"
#include "timeline/MasterTimeline.h"

namespace Velmora {

namespace {

// The suffix is added to the asset's key only; an asset without a key is reported under its plain
// name.
std::string FileOf(const Engine::Asset& asset, const char* suffix) {
    return asset.GetKey().empty() ? asset.GetName() : asset.GetKey() + suffix;
}

// Every track that is no group, depth first in order (the output tracks), with its JSON pointer.
void ForEachOutputTrack(const std::vector<std::unique_ptr<Engine::TrackAsset>>& tracks, const std::string& pointer,
                        const std::function<void(const Engine::TrackAsset&, const std::string&)>& fn) {
    for (size_t i = 0; i < tracks.size(); ++i) {
        // The index counts groups too, so the pointer matches the track's place in the tree: the
        // first child of a group at /tracks/2 becomes /tracks/2/children/0.
        const std::string at = fmt::format("{0}/{1}", pointer, i);
        if (tracks[i]->IsGroup())
            ForEachOutputTrack(static_cast<const Engine::GroupTrack&>(*tracks[i]).GetChildTracks(), at + "/children",
                               fn);
        else fn(*tracks[i], at);
    }
}

// As the episode order is made (EpisodeDataDrawer::CacheScenes): a description is a scene's when
// its asset name begins with the scene's number and "_" ("020_Lake" for Story_020_Lake).
bool HasDescription(const EpisodeData& episode, SceneNames scene) {
    // Padding to three digits turns 20 into "020"; an unpadded "20" would not match "020_Lake".
    const std::string number = fmt::format("{0:03}", static_cast<int32_t>(scene));
    for (const auto& entry : episode.sceneRepresentations)
        if (const auto* description = entry.Get()) {
            const std::string& name = description->GetName();
            // The whole part before the first underscore must match, so "0201_Lake" does not count
            // for 020. A name without an underscore is compared entire, because find then gives
            // npos.
            if (name.substr(0, name.find('_')) == number) return true;
        }
    return false;
}

// The content check's rule: the source timeline of each master timeline in a scene, with the
// episode data of the scene's EpisodeDataDrawer.
[[maybe_unused]] const bool RULE_REGISTERED = [] {
    Engine::RegisterSceneRule([](Engine::Scene& scene, Engine::ContentDiagnostics& diagnostics) {
        // The first drawer with episode data supplies it for each master timeline in the scene;
        // without one it stays null and only the timeline is checked.
        const EpisodeData* episode = nullptr;
        for (Engine::GameObject* root : scene.GetRootGameObjects())
            for (const EpisodeDataDrawer* drawer : root->GetComponentsInChildren<EpisodeDataDrawer>(true))
                if (!episode) episode = drawer->episodeData.Get();
        // This is a second pass because the drawer may sit under a later root than the master
        // timeline.
        for (Engine::GameObject* root : scene.GetRootGameObjects())
            for (const MasterTimeline* master : root->GetComponentsInChildren<MasterTimeline>(true)) {
                const auto* player = master->GetComponent<Engine::TimelinePlayer>();
                if (const Engine::TimelineAsset* source = player ? player->GetTimeline() : nullptr)
                    CheckMasterTimeline(*source, episode, diagnostics);
            }
    });
    return true;
}();

}  // namespace

std::map<SceneNames, std::string> CheckSceneTracks(const Engine::TimelineAsset& source,
                                                   Engine::ContentDiagnostics& diagnostics) {
    const std::string file = FileOf(source, ".timeline.json");
    std::map<SceneNames, std::string> placed;
    ForEachOutputTrack(source.GetRootTracks(), "/tracks", [&](const Engine::TrackAsset& track, const std::string& at) {
        if (MasterTimeline::IsAudioTrackName(track.GetName())) return;
        const std::optional<SceneNames> scene = MasterTimeline::TryParseSceneName(track.GetName());
        if (!scene) return;
        // emplace leaves an existing entry alone, so a third track of a scene is also reported
        // against the first one's pointer.
        if (auto [first, added] = placed.emplace(*scene, at); !added)
            diagnostics.Error(
                file, at + "/name",
                fmt::format("the scene {0} already has a track ({1}); a scene has one track on the master "
                            "timeline, or it is played out of place",
                            track.GetName(), first->second));
    });
    return placed;
}

void CheckMasterTimeline(const Engine::TimelineAsset& source, const EpisodeData* episode,
                         Engine::ContentDiagnostics& diagnostics) {
    const std::map<SceneNames, std::string> placed = CheckSceneTracks(source, diagnostics);
    const std::string file = FileOf(source, ".timeline.json");
    if (placed.empty()) {
        diagnostics.Error(
            file, "/tracks",
            "no track of the master timeline is named after a story scene (such as Story_010_TownSchool); "
            "there would be nothing to play");
        return;
    }
    // An episode without descriptions at all is reported by its own file.
    if (!episode || episode->sceneRepresentations.empty()) return;
    // One described scene is enough; scenes without a description are not reported one by one.
    for (const auto& [scene, at] : placed)
        if (HasDescription(*episode, scene)) return;
    diagnostics.Error(FileOf(*episode, ".asset.json"), "/sceneRepresentations",
                      fmt::format("no scene description is for a scene of the master timeline ({0}); there would be "
                                  "nothing to play",
                                  file));
}

}  // namespace Velmora
