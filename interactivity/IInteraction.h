// IInteraction: a piece of an interactive moment. The scene's InteractivityManager calls Play when
// the moment begins and ShutDown when it ends (an end may come without a begin). Implemented by
// components, so content lists them by reference: {"ref": "Path", "component": "TriggerEvents"}.
#pragma once

namespace Velmora {

class IInteraction {
public:
    virtual ~IInteraction() = default;
    virtual void Play() = 0;
    virtual void ShutDown() = 0;
};

}  // namespace Velmora
