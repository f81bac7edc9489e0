// IHoverable: something the hand pointer can hover. HandInteractionController calls OnHover when
// its ray starts resting on it (nearest first) and OnUnhover when it leaves.
#pragma once

namespace Velmora {

class IHoverable {
public:
    virtual ~IHoverable() = default;
    virtual void OnHover() = 0;
    virtual void OnUnhover() = 0;
};

}  // namespace Velmora
