// IPauseMenu: what scene start-up needs of the pause menu — setting it up for the scene that has
// just become current. The pause-menu component implements it, so a scene's start-up module can name
// it by reference ({"ref": "...", "component": "PauseMenu"}, or the first component on the object
// that implements it).
#pragma once

namespace Velmora {

class IPauseMenu {
public:
    virtual ~IPauseMenu() = default;

    // Builds the menu's entries and starts listening to pause and resume.
    virtual void Init() = 0;
};

}  // namespace Velmora
