/*
 * Keeps at most one button of a group current by listening to their OnTurnOn events. The
 * subscriptions made in Awake are undone in OnDestroy, so no surviving button calls a destroyed
 * panel.
 */
#include "ui/CustomGUIButtonPanel.h"

#include "platform/reflect/Registry.h"

namespace Velmora {

void CustomGUIButtonPanel::Awake() {
    for (const auto& button : panelButtons)
        if (CustomGUIButton* b = button.Get()) b->OnTurnOn.Subscribe(this, &CustomGUIButtonPanel::OnButtonTurnOn);
}

void CustomGUIButtonPanel::OnDestroy() {
    for (const auto& button : panelButtons)
        if (CustomGUIButton* b = button.Get()) b->OnTurnOn.Unsubscribe(this, &CustomGUIButtonPanel::OnButtonTurnOn);
}

void CustomGUIButtonPanel::OnButtonTurnOn(CustomGUIButton* buttonPressed) {
    CustomGUIButton* current = currentActiveButton.Get();
    // A button that turns on again is not switched off by its own event. ChangeState(false) raises
    // only OnTurnOff, so this handler is not re-entered.
    if (current && current != buttonPressed) current->ChangeState(false);
    currentActiveButton = buttonPressed;
}

}  // namespace Velmora

VELMORA_COMPONENT(Velmora::CustomGUIButtonPanel);
