/*
 * Picks one of two foveation levels from the settings by headset model and hands it to the headset
 * runtime. Every path returns true, so an unsupported headset does not hold up initialisation.
 */
#include "core/flow/InitializationSteps/SetupFFRInitializationStep.h"

#include "core/flow/InitializationSteps/StepSettings.h"
#include "platform/base/Log.h"
#include "platform/headset/FoveationLevel.h"
#include "platform/headset/HeadsetRuntime.h"

namespace Velmora {

bool SetupFFRInitializationStep::Execute(float) {
    Engine::HeadsetRuntime& runtime = Engine::HeadsetRuntime::Current();
    const Engine::HeadsetModel headset = InitializationSettings::Headset();
    // Support is decided by the runtime alone; the headset model serves only the log text until a
    // level has to be chosen.
    if (!runtime.IsFixedFoveatedRenderingSupported()) {
        Engine::Log::Info("Fixed Foveated Rendering not supported in {0}", Engine::ToString(headset));
        return true;
    }
    Engine::Log::Info("Fixed Foveated Rendering supported in {0}", Engine::ToString(headset));
    const GameSettings& settings = InitializationSettings::Settings();
    // Only the exact value Quest takes the low setting, so a model newly added to the enum falls
    // to the else branch.
    if (headset == Engine::HeadsetModel::Quest) {
        runtime.SetFixedFoveatedRenderingLevel(settings.foveatedRenderingLevelLow);
        Engine::Log::Info("Fixed Foveated Rendering set to {0}", Engine::ToString(settings.foveatedRenderingLevelLow));
    } else {
        runtime.SetFixedFoveatedRenderingLevel(settings.foveatedRenderingLevel);
        Engine::Log::Info("FFR set to {0}", Engine::ToString(settings.foveatedRenderingLevel));
    }
    return true;
}

}  // namespace Velmora
