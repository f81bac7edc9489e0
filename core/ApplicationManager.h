// ApplicationManager: the application's entry, a component in its first scene. Every other part
// reads the settings and the start-up decisions through ApplicationManager::Instance().
//
// On its first frame, in this order and with nothing in between: it loads "BuildOutput" and
// "SettingsHolder" (through ConfigurationLoader), reports a request to read the settings from a
// device file (not available), reads the headset model, applies the headset quality rule (Low on
// the first-generation Quest when qualityBasedOnHeadsetCheck is set) and hands over to the state
// machine's initialiser. A configuration asset that cannot be loaded is reported and replaced by
// one with the defaults, so every reader finds settings.
//
// The pipeline is fixed when the application is built: the build pipeline, unless it is compiled
// with VELMORA_EDITOR_PIPELINE=1 (an authoring build), which plays the editor pipeline. Readers
// branch on ApplicationPipeline(), never on the authored applicationPipeline.
#pragma once

#include <memory>

#include "core/ApplicationSettings.h"
#include "core/BuildOutput.h"
#include "core/GameSettings.h"
#include "core/IFSMInitializer.h"
#include "core/SettingsHolder.h"
#include "platform/headset/HeadsetModel.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace Velmora {

#if defined(VELMORA_EDITOR_PIPELINE) && VELMORA_EDITOR_PIPELINE
inline constexpr ApplicationSettings::Pipeline APPLICATION_PIPELINE = ApplicationSettings::Pipeline::EditorPipeline;
#else
inline constexpr ApplicationSettings::Pipeline APPLICATION_PIPELINE = ApplicationSettings::Pipeline::BuildPipeline;
#endif

class ApplicationManager : public Engine::Component {
public:
    // The one instance, set at creation; null before any exists and after it is destroyed.
    static ApplicationManager* Instance() { return instance; }

    // The state machine's initialiser (authored as the FSMInitializer component).
    Engine::Ref<IFSMInitializer> gameFSMInitializer;
    // The loaded settings asset; a default one until the first frame.
    std::shared_ptr<SettingsHolder> settingsHolder = std::make_shared<SettingsHolder>();

    // The game settings object of settingsHolder itself, not a copy.
    GameSettings& Settings() const { return settingsHolder->GameSettings(); }
    const BuildPipeline::BuildOutput& BuildOutput() const { return *buildOutput; }
    ApplicationSettings::Quality Quality() const { return quality; }
    Engine::HeadsetModel Headset() const { return headset; }
    static constexpr ApplicationSettings::Pipeline ApplicationPipeline() { return APPLICATION_PIPELINE; }

    // Hands over to the state machine: Init on gameFSMInitializer.
    void Init();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    template <class V>
    void Visit(V& v) {
        v("gameFSMInitializer", gameFSMInitializer);
    }

private:
    static inline ApplicationManager* instance = nullptr;

    std::shared_ptr<BuildPipeline::BuildOutput> buildOutput = std::make_shared<BuildPipeline::BuildOutput>();
    ApplicationSettings::Quality quality = ApplicationSettings::Quality::Standard;
    Engine::HeadsetModel headset = Engine::HeadsetModel::Unknown;
};

}  // namespace Velmora
