// SettingsHolder: the settings configuration asset ("SettingsHolder" among the built-in
// resources), holding the application settings and the game settings.
#pragma once

#include "core/ApplicationSettings.h"
#include "core/GameSettings.h"
#include "platform/assets/Asset.h"

namespace Velmora {

class SettingsHolder : public Engine::Asset {
public:
    static constexpr const char* RESOURCE_NAME = "SettingsHolder";

    Velmora::ApplicationSettings applicationSettings;
    Velmora::GameSettings gameSettings;

    Velmora::ApplicationSettings& ApplicationSettings() { return applicationSettings; }
    const Velmora::ApplicationSettings& ApplicationSettings() const { return applicationSettings; }
    Velmora::GameSettings& GameSettings() { return gameSettings; }
    const Velmora::GameSettings& GameSettings() const { return gameSettings; }

    template <class V>
    void Visit(V& v) {
        v("applicationSettings", applicationSettings);
        v("gameSettings", gameSettings);
    }
};

}  // namespace Velmora
