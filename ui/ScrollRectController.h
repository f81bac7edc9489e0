// ScrollRectController: scrolls a scroll view with the thumbsticks. Every frame the horizontal
// stick value of the hand with the larger deflection (left first; a missing hand is skipped) times
// speed is the stick velocity; the scroll view takes it when its own velocity is smaller in
// magnitude or points the other way, so a weaker stick does not cut a fling short.
#pragma once

#include "platform/math/Vector2.h"
#include "platform/panels/ScrollRect.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace Velmora {

class ScrollRectController final : public Engine::Component {
public:
    Engine::Ref<Engine::ScrollRect> scrollRect;
    float speed = 2000.0f;

    Engine::Vector2 SticksVelocity() const { return sticksVelocity; }

    void Update() override;

    template <class V>
    void Visit(V& v) {
        v("scrollRect", scrollRect);
        v("speed", speed);
    }

private:
    Engine::Vector2 sticksVelocity;
};

}  // namespace Velmora
