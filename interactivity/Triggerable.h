// Triggerable: an effect that runs exactly while its TriggerablesManager's object is enabled and
// follows the application's pause and resume. Only the manager calls these.
#pragma once

#include "platform/scene/Component.h"

namespace Velmora {

class Triggerable : public Engine::Component {
public:
    virtual void Play() = 0;
    virtual void Stop() = 0;
    virtual void Pause() = 0;
    virtual void Resume() = 0;
};

}  // namespace Velmora
