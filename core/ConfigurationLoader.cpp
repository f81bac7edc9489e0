#include "core/ConfigurationLoader.h"

namespace Velmora {

namespace {
struct Loaders {
    ConfigurationLoader::SettingsHolderLoad settingsHolder;
    ConfigurationLoader::BuildOutputLoad buildOutput;
};
Loaders& Current() {
    static Loaders loaders;
    return loaders;
}
}  // namespace

void ConfigurationLoader::Install(SettingsHolderLoad settingsHolder, BuildOutputLoad buildOutput) {
    Current() = {std::move(settingsHolder), std::move(buildOutput)};
}

void ConfigurationLoader::Reset() { Current() = {}; }

std::shared_ptr<SettingsHolder> ConfigurationLoader::LoadSettingsHolder() {
    const auto& load = Current().settingsHolder;
    return load ? load(SettingsHolder::RESOURCE_NAME) : nullptr;
}

std::shared_ptr<BuildPipeline::BuildOutput> ConfigurationLoader::LoadBuildOutput() {
    const auto& load = Current().buildOutput;
    return load ? load(BuildPipeline::BuildOutput::RESOURCE_NAME) : nullptr;
}

}  // namespace Velmora
