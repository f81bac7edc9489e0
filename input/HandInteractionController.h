// HandInteractionController: whether a hand may point at things and interact with them. It starts
// off; ToggleInteractivity switches it and gives back the previous setting (the pause menu and the
// pointing interaction switch it on while they need it). Casting the ray and driving what is
// pointed at belong here too and come with the hand pointer.
#pragma once

namespace Velmora {

class HandInteractionController {
public:
    // Sets interactionEnabled; returns its previous value.
    bool ToggleInteractivity(bool state) {
        const bool previous = interactionEnabled_;
        interactionEnabled_ = state;
        return previous;
    }
    bool interactionEnabled() const { return interactionEnabled_; }

private:
    bool interactionEnabled_ = false;
};

}  // namespace Velmora
