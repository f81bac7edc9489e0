// ConfigurationLoader: where start-up takes its two configuration assets ("SettingsHolder" and
// "BuildOutput") from: the episode's built-in resources, unless other functions are installed
// (tests install their own). When nothing is found the loads return null and the caller decides
// what to do.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/BuildOutput.h"
#include "core/SettingsHolder.h"

namespace Velmora {

class ConfigurationLoader {
public:
    using SettingsHolderLoad = std::function<std::shared_ptr<SettingsHolder>(const std::string& name)>;
    using BuildOutputLoad = std::function<std::shared_ptr<BuildPipeline::BuildOutput>(const std::string& name)>;

    ConfigurationLoader() = delete;

    static void Install(SettingsHolderLoad settingsHolder, BuildOutputLoad buildOutput);
    // Back to the built-in resources.
    static void Reset();

    static std::shared_ptr<SettingsHolder> LoadSettingsHolder();
    static std::shared_ptr<BuildPipeline::BuildOutput> LoadBuildOutput();
};

}  // namespace Velmora
