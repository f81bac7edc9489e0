#include "app/Boot.h"

#include "platform/assets/SceneLoader.h"
#include "platform/base/Log.h"
#include "platform/reflect/ContentDiagnostics.h"

namespace Velmora::App {

BootResult BootEpisode(Engine::World& world, const std::filesystem::path& episodeRoot, const EpisodeSettings& settings) {
    // The scene's messages are logged by the asset database as they are found; any error means the
    // episode's content is broken and the run does not start.
    Engine::ContentDiagnostics diagnostics;
    Engine::Scene* scene = Engine::SceneLoader::Load(world, settings.bootScene, &diagnostics);
    if (!scene || diagnostics.HasErrors()) {
        Engine::Log::Error("{0}: the boot scene '{1}' could not be loaded ({2} errors)", episodeRoot.string(),
                           settings.bootScene, diagnostics.ErrorCount());
        return {};
    }
    return {true, scene};
}

}  // namespace Velmora::App
