/*
 * Loads scenes into a world before its first frame. Both functions use the scene loader with a new
 * diagnostics list for each scene, and treat a null scene or any error in that list as failure. A
 * failure is logged under the episode's folder and returned as a result, so the caller decides
 * what happens next.
 */
#include "app/Boot.h"

#include "core/SceneNames.h"
#include "platform/assets/SceneLoader.h"
#include "platform/base/Log.h"
#include "platform/reflect/ContentDiagnostics.h"

namespace Velmora::App {

BootResult BootEpisode(Engine::World& world, const std::filesystem::path& episodeRoot,
                       const EpisodeSettings& settings) {
    // The scene's messages are logged by the asset database as they are found; any error means the
    // episode's content is broken and the run does not start.
    Engine::ContentDiagnostics diagnostics;
    Engine::Scene* scene = Engine::SceneLoader::Load(world, settings.bootScene, &diagnostics);
    if (!scene || diagnostics.HasErrors()) {
        Engine::Log::Error("{0}: the boot scene '{1}' could not be loaded ({2} errors)", episodeRoot.string(),
                           settings.bootScene, diagnostics.ErrorCount());
        // The empty result has ok false and a null bootScene.
        return {};
    }
    return {true, scene};
}

bool OpenStoryScenes(Engine::World& world, const std::filesystem::path& episodeRoot,
                     const std::vector<std::string>& names, bool all) {
    std::vector<std::string> open = names;
    if (all) {
        // The names given are dropped here, and the list is rebuilt from the scene files that
        // exist. A scene without a file is skipped and is no failure.
        open.clear();
        for (SceneNames scene : ALL_SCENE_NAMES) {
            const std::string name = ToString(scene);
            std::error_code ec;
            if (std::filesystem::is_regular_file(episodeRoot / "scenes" / (name + ".scene.json"), ec))
                open.push_back(name);
        }
    }
    for (const std::string& name : open) {
        Engine::ContentDiagnostics diagnostics;
        Engine::Scene* scene = Engine::SceneLoader::Load(world, "scenes/" + name, &diagnostics);
        if (!scene || diagnostics.HasErrors()) {
            Engine::Log::Error("{0}: the story scene '{1}' could not be opened ({2} errors)", episodeRoot.string(),
                               name, diagnostics.ErrorCount());
            // Stops at the first failure: later names are not tried, and scenes opened earlier are
            // not closed here.
            return false;
        }
    }
    return true;
}

}  // namespace Velmora::App
