/*
 * Decides when a button turns on or off and which colour it shows, with every colour going out
 * through ChangeColor. Interact holds the guards and then calls ChangeState, which checks nothing
 * itself: a caller such as CustomGUIButtonPanel can switch a button that refuses presses, and
 * repeating a state raises its event again.
 */
#include "ui/CustomGUIButton.h"

#include "platform/reflect/Registry.h"

namespace Velmora {

void CustomGUIButton::Interact() {
    if (!canBeInteracted) return;
    // Both tests are needed: a plain button's currentState also stays true after a press, so
    // testing it alone would let such a button work only once.
    if (staysPressed && currentState) return;
    ChangeState(true);
    onPress.Invoke();
}

void CustomGUIButton::ChangeState(bool state) {
    // Set before the events, so listeners already see the new state.
    currentState = state;
    if (state) {
        OnTurnOn.Raise(this);
        ChangeColor(staysPressed ? activeColor : inactiveColor);
    } else {
        OnTurnOff.Raise(this);
        ChangeColor(inactiveColor);
    }
}

void CustomGUIButton::OnHover() {
    if (!canBeInteracted) return;
    ChangeColor(staysPressed && currentState ? activeColor : selectedColor);
}

void CustomGUIButton::OnUnhover() {
    if (!canBeInteracted) return;
    ChangeColor(staysPressed && currentState ? activeColor : inactiveColor);
}

void CustomGUIButton::ChangeColor(const Engine::Color& color) {
    for (const auto& image : imageUIs)
        if (Engine::Graphic* g = image.Get()) g->color = color;
    if (Engine::Text* text = textUI.Get()) text->color = color;
}

void CustomGUIButton::OnValidate() { ChangeColor(currentState ? activeColor : inactiveColor); }

}  // namespace Velmora

VELMORA_COMPONENT(Velmora::CustomGUIButton);
VELMORA_METHOD(Velmora::CustomGUIButton, Interact);
VELMORA_METHOD(Velmora::CustomGUIButton, EnableInteraction);
VELMORA_METHOD(Velmora::CustomGUIButton, DisableInteraction);
