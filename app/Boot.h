// Boot: sets up the content of an episode in a fresh world (content root, configuration assets,
// built-in resources) and loads its boot scene.
#pragma once

#include <filesystem>

#include "app/EpisodeSettings.h"
#include "platform/scene/World.h"

namespace Velmora::App {

struct BootResult {
    bool ok = false;
    Engine::Scene* bootScene = nullptr;
};

BootResult BootEpisode(Engine::World& world, const std::filesystem::path& episodeRoot, const EpisodeSettings& settings);

}  // namespace Velmora::App
