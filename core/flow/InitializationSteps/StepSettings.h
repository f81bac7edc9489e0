// What the initialisation steps read of the application: its settings and headset, with the
// defaults (and the runtime's model) when no ApplicationManager runs.
#pragma once

#include "core/ApplicationManager.h"
#include "core/GameSettings.h"
#include "platform/headset/HeadsetModel.h"
#include "platform/headset/HeadsetRuntime.h"

namespace Velmora::InitializationSettings {

inline const GameSettings& Settings() {
    if (const ApplicationManager* manager = ApplicationManager::Instance()) return manager->Settings();
    static const GameSettings defaults;
    return defaults;
}

inline Engine::HeadsetModel Headset() {
    if (const ApplicationManager* manager = ApplicationManager::Instance()) return manager->Headset();
    return Engine::HeadsetRuntime::GetModel();
}

}  // namespace Velmora::InitializationSettings
