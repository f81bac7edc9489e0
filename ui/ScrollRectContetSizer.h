// ScrollRectContetSizer: a row element that grows while the pointer is on it. The pointer entering
// (or ScaleUp) sets sizeUp, leaving (or ScaleDown) clears it. Every frame, in unscaled time (so it
// runs while the story is paused), the timer runs along sizeCurve towards its last key while
// growing and back to 0 while shrinking; the direction turns only at the ends, so an element left
// while growing finishes growing first, and one hovered while shrinking finishes shrinking first.
// The factor scales the local scale (useScale) or the rectangle's size; HalfWidthDelta is half the
// width gained, for a row that keeps itself centred. ForceScaleDown puts it back at once.
#pragma once

#include "platform/anim/AnimationCurve.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/panels/PointerEvents.h"
#include "platform/panels/RectTransform.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/time/Time.h"

namespace Velmora {

class ScrollRectContetSizer final : public Engine::Component,
                                    public Engine::IPointerEnterHandler,
                                    public Engine::IPointerExitHandler {
public:
    bool useScale = false;
    Engine::AnimationCurve sizeCurve = Engine::AnimationCurve::EaseInOut(0.0f, 1.0f, 0.15f, 1.15f);

    float HalfWidthDelta() const { return halfWidthDelta_; }
    bool IsSizeUp() const { return sizeUp; }
    float Timer() const { return timer; }

    void Awake() override;
    void Update() override { Tick(Engine::Time::UnscaledDeltaTime()); }
    // One frame of growth of dt unscaled seconds.
    void Tick(float dt);

    void ScaleUp() { sizeUp = true; }
    void ScaleDown() { sizeUp = false; }
    void ForceScaleDown();

    void OnPointerEnter(const Engine::PointerEventData&) override { ScaleUp(); }
    void OnPointerExit(const Engine::PointerEventData&) override { ScaleDown(); }

    template <class V>
    void Visit(V& v) {
        v("useScale", useScale);
        v("sizeCurve", sizeCurve);
    }

private:
    Engine::Ref<Engine::RectTransform> rectTransform;
    Engine::Vector2 originalSize;
    Engine::Vector3 originalScale{1.0f, 1.0f, 1.0f};
    float timer = 0.0f;
    float timerSign = 0.0f;
    float sizeCurveMaxTime = 0.0f;
    bool sizeUp = false;
    float halfWidthDelta_ = 0.0f;
    float applied_ = 1.0f;  // the factor last written
};

}  // namespace Velmora
