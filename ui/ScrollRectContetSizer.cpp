/*
 * Moves a timer along a curve and multiplies the size or scale recorded in Awake by the value
 * found there. Awake therefore has to run before the first Tick, and since each factor applies to
 * the recorded value, growth does not compound from frame to frame.
 */
#include "ui/ScrollRectContetSizer.h"

#include "platform/math/Mathf.h"
#include "platform/reflect/Registry.h"
#include "platform/scene/Transform.h"

namespace Velmora {

void ScrollRectContetSizer::Awake() {
    rectTransform = GetComponent<Engine::RectTransform>();
    if (const Engine::RectTransform* r = rectTransform.Get()) originalSize = r->GetSize();
    originalScale = GetTransform()->LocalScale();
    sizeCurveMaxTime = sizeCurve.length() > 0 ? sizeCurve[sizeCurve.length() - 1].time : 0.0f;
}

void ScrollRectContetSizer::Tick(float dt) {
    // The exact comparisons hold because Clamp returns the bounds themselves at either end.
    if (sizeUp && timer == 0.0f) timerSign = 1.0f;
    if (!sizeUp && timer == sizeCurveMaxTime) timerSign = -1.0f;
    timer = Engine::Mathf::Clamp(timer + dt * timerSign, 0.0f, sizeCurveMaxTime);
    const float a = sizeCurve.Evaluate(timer);
    if (a == applied_) return;  // at rest: nothing to write
    applied_ = a;
    if (useScale) {
        GetTransform()->SetLocalScale(originalScale * a);
    } else if (Engine::RectTransform* r = rectTransform.Get()) {
        r->SetSize(originalSize * a);
        // A width of 200 at factor 1.15 gives 0.15 * 200 * 0.5 = 15 per side; with useScale this
        // stays 0.
        halfWidthDelta_ = (a - 1.0f) * originalSize.x * 0.5f;
    }
}

void ScrollRectContetSizer::ForceScaleDown() {
    sizeUp = false;
    timer = 0.0f;
    // Without this a sizer forced down while growing would carry on growing on the next frame.
    timerSign = 0.0f;
    if (Engine::RectTransform* r = rectTransform.Get()) r->SetSize(originalSize);
    halfWidthDelta_ = 0.0f;
    applied_ = 1.0f;
}

}  // namespace Velmora

VELMORA_COMPONENT(Velmora::ScrollRectContetSizer);
VELMORA_METHOD(Velmora::ScrollRectContetSizer, ScaleUp);
VELMORA_METHOD(Velmora::ScrollRectContetSizer, ScaleDown);
VELMORA_METHOD(Velmora::ScrollRectContetSizer, ForceScaleDown);
