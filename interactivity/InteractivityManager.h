// InteractivityManager: the interactive moment of a scene. It holds the scene's interactions and
// plays them all when its begin event is raised and shuts them all down at its end event, each at
// most once per manager (an end raised first shuts down interactions that never played; a later
// begin still plays them). Between an application pause and its resume, whatever the reason,
// IsInteractivityPaused is true; interactions read it every frame and do nothing meanwhile. Two
// broadcast events let interactions talk to each other.
//
// Instance is the most recently created manager; it is not cleared when that one is destroyed, but
// reads null from then on (it is a weak reference). The manager subscribes to its own events and
// to the pause events on its first frame and removes what is left of them when destroyed. It notes
// "Interactivity" "MomentBegun" / "MomentEnded" in the run journal when it plays / shuts down.
#pragma once

#include <vector>

#include "core/PauseReason.h"
#include "interactivity/IInteraction.h"
#include "platform/base/Event.h"
#include "platform/math/Vector3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace Velmora {

class InteractivityManager final : public Engine::Component {
public:
    static InteractivityManager* Instance() { return instance.Get(); }
    // Between runs only (the run session): forgets the last manager.
    static void ResetInstance() { instance = nullptr; }

    std::vector<Engine::Ref<IInteraction>> sceneInteractions;

    Engine::Event<> OnInteractionBegin;
    Engine::Event<> OnInteractionEnd;
    // The soul particles have begun to fade out.
    Engine::Event<> OnSoulParticlesFadeOut;
    // A hand touched the invisible world at this world position.
    Engine::Event<Engine::Vector3> OnInvisibleWorldCollision;

    bool IsInteractivityPaused() const { return isInteractivityPaused_; }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    template <class V>
    void Visit(V& v) {
        v("sceneInteractions", sceneInteractions);
    }

private:
    void PlayInteractions();
    void ShutDownInteractions();
    void PauseInteractivity(PauseReason reason);
    void ResumeInteractivity(PauseReason reason);

    static inline Engine::Ref<InteractivityManager> instance;
    bool isInteractivityPaused_ = false;
};

}  // namespace Velmora
