// IMainMenu: the main menu's end as the layers below the menus see it. The menu scene's manager
// implements it and is Current() while it exists (the last one created); effects that belong to
// the menu, such as its pulsing lights, subscribe to MenuResumed() and hold the menu's component to
// know whether it is still there when they go.
#pragma once

#include "platform/base/Event.h"
#include "platform/scene/Component.h"

namespace Velmora {

class IMainMenu {
public:
    static IMainMenu* Current() { return current_; }

    // Raised when the menu ends: a start scene was chosen.
    virtual Engine::Event<>& MenuResumed() = 0;
    // The menu's own component, for a reference that knows when it is gone.
    virtual Engine::Component& MenuComponent() = 0;

protected:
    ~IMainMenu() = default;
    static void SetCurrent(IMainMenu* menu) { current_ = menu; }
    static void ClearCurrent(const IMainMenu* menu) {
        if (current_ == menu) current_ = nullptr;
    }

private:
    static inline IMainMenu* current_ = nullptr;
};

}  // namespace Velmora
