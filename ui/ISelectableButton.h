// ISelectableButton: a menu button that shows whether it is the selected one (the colour-coded
// button of the menus implements it). Components on a button's object that only need to show a
// choice as selected, such as the subtitle language buttons, ask for this and nothing more.
#pragma once

namespace Velmora {

class ISelectableButton {
public:
    virtual ~ISelectableButton() = default;
    // Shows the button as selected (on) or not (off).
    virtual void ChangeState(bool selected) = 0;
};

}  // namespace Velmora
