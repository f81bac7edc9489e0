// ContentCheck: loads every piece of content of an episode and gathers every message, for
// `velmora check` and before `velmora play`. Scenes, templates and assets (and timeline files) are
// loaded in a world and an asset database of the check's own, and no component of them is woken or
// run: only their construction, their fields and their references are checked. Viewer scripts
// (viewers/*.viewer.json) and the sound engine's packages and loose banks (sound/**/*.pck, *.bnk)
// are read by their own readers. Every file is read through ContentRoot::ReadText, so what is not a
// regular file is refused, not waited on. Content kinds that come later register a check of their
// own for their files (a registered check replaces the default one for the same folder and suffix).
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "platform/reflect/ContentDiagnostics.h"

namespace Engine {

class AssetDatabase;

struct ContentCheckHook {
    std::string folder;  // "timelines"
    std::string suffix;  // ".timeline.json"
    // Checks one file (content path); the database belongs to the check and its world is current.
    std::function<void(AssetDatabase& database, const std::string& file, ContentDiagnostics& diagnostics)> check;
};

// Adds or replaces the check for a folder and suffix (static initialisers or start-up).
void RegisterContentCheck(ContentCheckHook hook);

class Scene;

// A rule about how the pieces of a built scene fit together, which no one file can tell (the
// system's: the master timeline's scenes against the episode's scene descriptions, say). Every
// rule looks at every scene the check builds, after its file's own check and before it is unloaded;
// nothing in it has woken. Rules are added by static initialisers or at start-up, and run in that order.
using SceneRule = std::function<void(Scene& scene, ContentDiagnostics& diagnostics)>;
void RegisterSceneRule(SceneRule rule);

struct ContentCheckResult {
    ContentDiagnostics diagnostics;
    size_t filesChecked = 0;
};

// Checks the episode folder. Messages are not logged; they are all in the result.
ContentCheckResult CheckEpisode(const std::filesystem::path& episodeRoot);

}  // namespace Engine
