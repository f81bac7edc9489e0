/*
 * Brings the application up on its first frame: both configuration assets are loaded or defaulted,
 * the quality is derived from the headset, and control passes to the state machine's initialiser.
 * Awake publishes the instance before Start runs, and OnDestroy withdraws it.
 */
#include "core/ApplicationManager.h"

#include "core/ConfigurationLoader.h"
#include "platform/base/Log.h"
#include "platform/headset/HeadsetRuntime.h"
#include "platform/reflect/Registry.h"
#include "platform/scene/GameObject.h"

namespace Velmora {

namespace {
// Turns a null load into a reported, default-built asset, so Start can dereference the result
// without a check.
template <class T>
std::shared_ptr<T> OrDefault(std::shared_ptr<T> loaded, const char* name) {
    if (loaded) return loaded;
    Engine::Log::Error("Could not load the configuration asset {0}; using its defaults", name);
    return std::make_shared<T>();
}
}  // namespace

void ApplicationManager::Awake() { instance = this; }

void ApplicationManager::OnDestroy() {
    // A later Awake may have replaced the pointer; destroying the earlier object must not clear
    // it.
    if (instance == this) instance = nullptr;
}

void ApplicationManager::Start() {
    buildOutput = OrDefault(ConfigurationLoader::LoadBuildOutput(), BuildPipeline::BuildOutput::RESOURCE_NAME);
    settingsHolder = OrDefault(ConfigurationLoader::LoadSettingsHolder(), SettingsHolder::RESOURCE_NAME);

    if (settingsHolder->ApplicationSettings().readSettingsFromExternalFile)
        Engine::Log::Error("Could not read the settings from file. Storage Permissions define is not enabled");

    headset = Engine::HeadsetRuntime::GetModel();

    if (Settings().qualityBasedOnHeadsetCheck) {
        // Other headsets keep the Standard quality set in the header.
        if (headset == Engine::HeadsetModel::Quest) quality = ApplicationSettings::Quality::Low;
        Engine::Log::Info("Application Quality is {0} on {1}.", ToString(quality), Engine::ToString(headset));
    }

    Init();
}

void ApplicationManager::Init() {
    if (IFSMInitializer* initializer = gameFSMInitializer.Get()) {
        initializer->Init();
        return;
    }
    Engine::Log::Error(
        "ApplicationManager on {0} has no gameFSMInitializer; the application state machine is not started",
        GetGameObject()->GetName());
}

}  // namespace Velmora

VELMORA_COMPONENT(Velmora::ApplicationManager);
