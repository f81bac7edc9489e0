// IMenuButton: what the main menu needs of a menu button — switching whether the viewer may press
// it. The menu's buttons implement it, so the menu manager gathers them without knowing their kind.
#pragma once

namespace Velmora {

class IMenuButton {
public:
    virtual ~IMenuButton() = default;

    virtual void EnableInteraction() = 0;
    virtual void DisableInteraction() = 0;
};

}  // namespace Velmora
