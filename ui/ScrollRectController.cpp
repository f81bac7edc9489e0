/*
 * Feeds thumbstick deflection into a scroll view's velocity each frame.
 */
#include "ui/ScrollRectController.h"

#include <cmath>

#include "input/HandController.h"
#include "platform/reflect/Registry.h"

namespace Velmora {

void ScrollRectController::Update() {
    sticksVelocity.x = 0.0f;
    Engine::ScrollRect* scroll = scrollRect.Get();
    if (!scroll) return;
    float x = 0.0f;
    if (const HandController* left = HandController::Left()) x = left->Input().Axis().x;
    if (const HandController* right = HandController::Right()) {
        const float r = right->Input().Axis().x;
        if (std::fabs(r) > std::fabs(x)) x = r;
    }
    sticksVelocity.x = x * speed;
    const Engine::Vector2 own = scroll->velocity;
    // At speed 2000 a stick at 0.5 gives 1000: a view moving at 1500 keeps its speed, one at -1500
    // is turned to 1000. Centred sticks give zero, which passes neither test, so the view's own
    // motion runs on.
    if (own.SqrMagnitude() < sticksVelocity.SqrMagnitude() || Engine::Vector2::Dot(own, sticksVelocity) < 0.0f)
        scroll->velocity = sticksVelocity;
}

}  // namespace Velmora

VELMORA_COMPONENT(Velmora::ScrollRectController);
