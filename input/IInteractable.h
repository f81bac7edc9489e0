// IInteractable: something the hand pointer can press: Interact is called when a short press (a
// click, HandTracker::TriggerUpTimed) is released while the ray rests on it.
#pragma once

namespace Velmora {

class IInteractable {
public:
    virtual ~IInteractable() = default;
    virtual void Interact() = 0;
};

}  // namespace Velmora
