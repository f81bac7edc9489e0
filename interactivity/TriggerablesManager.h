// TriggerablesManager: plays its triggerables, in list order, whenever it is enabled and stops them
// whenever it is disabled; in between, every application pause and resume (any reason) pauses and
// resumes them. Destroying it removes its pause subscriptions without stopping them again.
#pragma once

#include <vector>

#include "core/PauseReason.h"
#include "interactivity/Triggerable.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace Velmora {

class TriggerablesManager final : public Engine::Component {
public:
    std::vector<Engine::Ref<Triggerable>> sceneInteractions;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    template <class V>
    void Visit(V& v) {
        v("sceneInteractions", sceneInteractions);
    }

private:
    void Subscribe();
    void Unsubscribe();
    void PauseTriggerables(PauseReason reason);
    void ResumeTriggerables(PauseReason reason);
};

}  // namespace Velmora
