// IMenuLoader: how the menu state brings the main menu's scene in and takes it out again, whatever
// the pipeline. LoadMenu ends with onMenuLoaded, UnloadMenu with onMenuUnloaded (raised only when
// somebody listens); the state moves on from those events.
#pragma once

#include "platform/base/Event.h"

namespace Velmora {

class IMenuLoader {
public:
    virtual ~IMenuLoader() = default;

    Engine::Event<> onMenuLoaded;
    Engine::Event<> onMenuUnloaded;

    virtual void LoadMenu() = 0;
    virtual void UnloadMenu() = 0;
};

}  // namespace Velmora
