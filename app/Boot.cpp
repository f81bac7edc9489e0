#include "app/Boot.h"

#include "platform/base/Log.h"

namespace Velmora::App {

BootResult BootEpisode(Engine::World&, const std::filesystem::path& episodeRoot, const EpisodeSettings& settings) {
    // Scene loading arrives with the content loader; until then the boot scene cannot be played.
    Engine::Log::Error("{0}: cannot load the boot scene '{1}' yet", episodeRoot.string(), settings.bootScene);
    return {};
}

}  // namespace Velmora::App
