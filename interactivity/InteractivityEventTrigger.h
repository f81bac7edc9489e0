// InteractivityEventTrigger: begins and ends the current manager's interactive moment from authored
// reactions (timeline signals, authored events). Each call does something only while this
// component is enabled and a manager exists.
#pragma once

#include "platform/scene/Component.h"

namespace Velmora {

class InteractivityEventTrigger final : public Engine::Component {
public:
    void StartInteraction();
    void StopInteraction();
};

}  // namespace Velmora
