// IFSMInitializer: what ApplicationManager hands over to once the settings are read. The state
// machine's initialiser (core/flow) implements it; the application entry knows only this, so the
// foundation of core never reaches up into the flow.
#pragma once

namespace Velmora {

class IFSMInitializer {
public:
    virtual ~IFSMInitializer() = default;
    // Builds and starts the application state machine.
    virtual void Init() = 0;
};

}  // namespace Velmora
