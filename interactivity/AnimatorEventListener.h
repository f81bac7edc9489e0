// AnimatorEventListener: the named events that the states of the animator on its object fire
// (Engine::IAnimatorEventReceiver), each an authored event kept under its lower-cased name, so
// names match whatever their letter case. Authored names are lower-cased when it is created (when
// two entries then share a name, one is kept and the other left out with a warning naming the
// object).
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "platform/anim/Animator.h"
#include "platform/reflect/AuthoredEvent.h"
#include "platform/scene/Component.h"

namespace Velmora {

class AnimatorEventListener final : public Engine::Component, public Engine::IAnimatorEventReceiver {
public:
    std::map<std::string, Engine::AuthoredEvent> events;

    // The event for the name (lower-cased), made empty when there is none.
    Engine::AuthoredEvent& GetEvent(std::string_view eventName);
    // Fires the event for the name (made empty when there is none).
    void TriggerEvent(std::string eventName);
    void ClearEvents() { events.clear(); }

    void OnAnimatorEvent(std::string_view eventName) override { GetEvent(eventName).Invoke(); }
    void Awake() override;

    template <class V>
    void Visit(V& v) {
        v("events", events);
    }
};

}  // namespace Velmora
