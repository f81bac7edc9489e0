// CustomGUIButton: a colour-coded button the hand pointer hovers and presses. It is reached either
// through a collider on its object (the hand's own ray: IHoverable, IInteractable) or on a panel
// through the pointer module (enter, exit and click stand for hover, unhover and press).
//  - Interact: ignored unless canBeInteracted, and for a toggle (staysPressed) that is already on;
//    otherwise ChangeState(true), then the onPress calls.
//  - ChangeState(state): on raises OnTurnOn(this) and colours a toggle activeColor, any other
//    button inactiveColor; off raises OnTurnOff(this) and colours it inactiveColor.
//  - Hover and unhover colour it (while canBeInteracted): a toggle that is on stays activeColor,
//    otherwise selectedColor while hovered and inactiveColor after.
//  - ChangeColor tints textUI and every graphic of imageUIs that still exists.
#pragma once

#include <vector>

#include "input/IHoverable.h"
#include "input/IInteractable.h"
#include "platform/base/Event.h"
#include "platform/math/Color.h"
#include "platform/panels/Graphic.h"
#include "platform/panels/PointerEvents.h"
#include "platform/panels/Text.h"
#include "platform/reflect/AuthoredEvent.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "ui/ISelectableButton.h"

namespace Velmora {

class CustomGUIButton final : public Engine::Component,
                              public IHoverable,
                              public IInteractable,
                              public ISelectableButton,
                              public Engine::IPointerEnterHandler,
                              public Engine::IPointerExitHandler,
                              public Engine::IPointerClickHandler {
public:
    Engine::Ref<Engine::Text> textUI;
    std::vector<Engine::Ref<Engine::Graphic>> imageUIs;
    bool staysPressed = false;
    Engine::Color inactiveColor{0.5f, 0.5f, 0.5f, 1.0f};
    Engine::Color selectedColor = Engine::Color::White();
    Engine::Color activeColor = Engine::Color::White();
    Engine::AuthoredEvent onPress;

    Engine::Event<CustomGUIButton*> OnTurnOn;
    Engine::Event<CustomGUIButton*> OnTurnOff;

    bool CurrentState() const { return currentState; }
    bool CanBeInteracted() const { return canBeInteracted; }

    void Interact() override;
    void ChangeState(bool state) override;
    void OnHover() override;
    void OnUnhover() override;
    void ChangeColor(const Engine::Color& color);
    void EnableInteraction() { canBeInteracted = true; }
    void DisableInteraction() { canBeInteracted = false; }
    // The authoring tool's check after a settings change: the colour of the current state.
    void OnValidate();

    void OnPointerEnter(const Engine::PointerEventData&) override { OnHover(); }
    void OnPointerExit(const Engine::PointerEventData&) override { OnUnhover(); }
    void OnPointerClick(const Engine::PointerEventData&) override { Interact(); }

    template <class V>
    void Visit(V& v) {
        v("textUI", textUI);
        v("imageUIs", imageUIs);
        v("staysPressed", staysPressed);
        v("inactiveColor", inactiveColor);
        v("selectedColor", selectedColor);
        v("activeColor", activeColor);
        v("onPress", onPress);
    }

private:
    bool currentState = false;
    bool canBeInteracted = true;
};

}  // namespace Velmora
