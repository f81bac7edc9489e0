// PersistentSceneCleaner: lives among the kept-alive objects; ClearPersistentScene destroys all of
// them (the pause manager, the master timeline, …) and then its own object. Bound to an authored
// reaction.
#pragma once

#include "platform/scene/Component.h"

namespace Velmora {

class PersistentSceneCleaner : public Engine::Component {
public:
    static PersistentSceneCleaner* Instance() { return instance; }

    void ClearPersistentScene();

    void Awake() override;
    void OnDestroy() override;

private:
    static inline PersistentSceneCleaner* instance = nullptr;
};

}  // namespace Velmora
