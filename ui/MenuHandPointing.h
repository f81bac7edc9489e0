// MenuHandPointing: a piece of the main menu's moment that lets both hands point while the viewer
// chooses. Play switches pointing on for the right hand and then the left (the hand's ray hovers
// and presses the menu's buttons); ShutDown switches it off again in the same order. Hands that
// are not there are skipped.
#pragma once

#include "interactivity/IInteraction.h"
#include "platform/scene/Component.h"

namespace Velmora {

class MenuHandPointing final : public Engine::Component, public IInteraction {
public:
    void Play() override;
    void ShutDown() override;

    template <class V>
    void Visit(V&) {}
};

}  // namespace Velmora
