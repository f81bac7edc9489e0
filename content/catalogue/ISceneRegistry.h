// ISceneRegistry: what the master timeline needs from the loaded-scene registry: each scene's time
// range on the master timeline, and the timeline player of each loaded scene. The registry (the
// scene catalogue) implements it and makes itself the one instance while it exists; the master
// timeline and the scene-player clips only ask, and treat a missing instance as "no registry".
#pragma once

#include <optional>

#include "core/SceneNames.h"

namespace Engine {
class TimelinePlayer;
}

namespace Velmora {

// A scene's range on the master timeline, in seconds.
struct SceneTimes {
    double startTime = 0.0;
    double endTime = 0.0;

    template <class V>
    void Visit(V& v) {
        v("startTime", startTime);
        v("endTime", endTime);
    }
};

class ISceneRegistry {
public:
    virtual ~ISceneRegistry() = default;

    // The scene's range; nothing when none is registered (the registry logs its own error then).
    virtual std::optional<SceneTimes> GetSceneTimes(SceneNames sceneName) = 0;
    // Whether the scene is loaded and recorded.
    virtual bool IsSceneDataLoaded(SceneNames sceneName) const = 0;
    // The recorded scene's own timeline player (the one on its root object); null when the scene is
    // not recorded or has none. Asked only after IsSceneDataLoaded said yes.
    virtual Engine::TimelinePlayer* GetSceneDirector(SceneNames sceneName) = 0;

    // The registry of the run, or null while there is none.
    static ISceneRegistry* Instance() { return instance; }
    // The registry calls this at creation with itself, and at destruction with null (clearing only
    // takes effect when it is still the instance).
    static void SetInstance(ISceneRegistry* registry) { instance = registry; }
    static void ClearInstance(const ISceneRegistry* registry) {
        if (instance == registry) instance = nullptr;
    }

private:
    static inline ISceneRegistry* instance = nullptr;
};

}  // namespace Velmora
