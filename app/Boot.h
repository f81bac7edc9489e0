// Boot: sets up the content of an episode in a fresh world (content root, configuration assets,
// built-in resources) and loads its boot scene.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "app/EpisodeSettings.h"
#include "platform/scene/World.h"

namespace Velmora::App {

struct BootResult {
    bool ok = false;
    Engine::Scene* bootScene = nullptr;
};

BootResult BootEpisode(Engine::World& world, const std::filesystem::path& episodeRoot, const EpisodeSettings& settings);

// Opens story scenes beside the boot scene before the first frame, as an authoring tool has them
// open when play starts: the named ones in the order given, or with `all` every story scene the
// episode has, in story order. False (with the reason logged) when one is missing or broken.
bool OpenStoryScenes(Engine::World& world, const std::filesystem::path& episodeRoot,
                     const std::vector<std::string>& names, bool all);

}  // namespace Velmora::App
