// ConfigurationLoader: where start-up takes its two configuration assets ("SettingsHolder" and
// "BuildOutput") from. The content loader installs functions that load them from the built-in
// resources; tests install their own. With nothing installed, or when a function finds nothing,
// the loads return null and the caller decides what to do.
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
    // Back to nothing installed.
    static void Reset();

    static std::shared_ptr<SettingsHolder> LoadSettingsHolder();
    static std::shared_ptr<BuildPipeline::BuildOutput> LoadBuildOutput();
};

}  // namespace Velmora
