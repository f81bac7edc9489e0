/*
 * Routes both configuration loads through one replaceable pair of functions. Install and Reset
 * swap the whole pair, and each load calls whichever function is current with the asset's resource
 * name.
 */
#include "core/ConfigurationLoader.h"

#include "platform/assets/Resources.h"

namespace Velmora {

namespace {
struct Loaders {
    ConfigurationLoader::SettingsHolderLoad settingsHolder;
    ConfigurationLoader::BuildOutputLoad buildOutput;
};
// The assets belong to the asset database, which outlives the application; the shared pointers
// handed out do not own them.
template <class T>
std::shared_ptr<T> FromResources(const std::string& name) {
    T* asset = Engine::Resources::Load<T>(name);
    return asset ? std::shared_ptr<T>(asset, [](T*) {}) : nullptr;
}

Loaders Defaults() { return {&FromResources<SettingsHolder>, &FromResources<BuildPipeline::BuildOutput>}; }

// Built on first use, so a load or Install works at whatever point it is first called.
Loaders& Current() {
    static Loaders loaders = Defaults();
    return loaders;
}
}  // namespace

void ConfigurationLoader::Install(SettingsHolderLoad settingsHolder, BuildOutputLoad buildOutput) {
    Current() = {std::move(settingsHolder), std::move(buildOutput)};
}

void ConfigurationLoader::Reset() { Current() = Defaults(); }

std::shared_ptr<SettingsHolder> ConfigurationLoader::LoadSettingsHolder() {
    // Calling an empty std::function would throw, so an empty one installed here gives null, as a
    // failed load does.
    const auto& load = Current().settingsHolder;
    return load ? load(SettingsHolder::RESOURCE_NAME) : nullptr;
}

std::shared_ptr<BuildPipeline::BuildOutput> ConfigurationLoader::LoadBuildOutput() {
    const auto& load = Current().buildOutput;
    return load ? load(BuildPipeline::BuildOutput::RESOURCE_NAME) : nullptr;
}

}  // namespace Velmora
