// DelayModule: holds the modules behind it for timeToWait seconds of game time (so it stands still
// while the game is paused). Execute registers it with the per-frame ticker; every tick adds the
// frame's game-time delta to timer, and once timer reaches timeToWait it unregisters and succeeds.
// timer starts at 0 when the scene is loaded and is not reset by a later run, so a scene initialised
// again after its delay has run out goes on at the first tick. Executed again while still counting,
// it keeps counting (it is ticked once per frame, not twice).
#pragma once

#include "content/modules/SceneInitializationModule.h"
#include "core/IRepeatable.h"

namespace Velmora {

class DelayModule : public SceneInitializationModule, public IRepeatable {
public:
    float timeToWait = 0.0f;  // seconds
    // Run time: game time counted so far.
    float timer = 0.0f;

    void Execute() override;
    void Tick(float deltaTime) override;

    template <class V>
    void Visit(V& v) {
        SceneInitializationModule::Visit(v);
        v("timeToWait", timeToWait);
    }
};

}  // namespace Velmora
