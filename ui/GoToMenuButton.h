// GoToMenuButton: a button that returns to the main menu. GoToMenu (bound to the button's press)
// raises ApplicationEvents::GoToMenu.
#pragma once

#include "platform/scene/Component.h"

namespace Velmora {

class GoToMenuButton final : public Engine::Component {
public:
    void GoToMenu();

    template <class V>
    void Visit(V&) {}
};

}  // namespace Velmora
