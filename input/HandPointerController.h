// HandPointerController: draws where the hand points, after the interaction update.
//  - Line: a tracked bare hand that can interact shows its arrow from between the index and thumb
//    tips towards the hit (or along the ray), squeezed by the trigger strength; a controller shows
//    its line from the ray's origin along the ray, as long as the hit distance (1 without a hit;
//    the line clamps it to 1); the other line, and both when the hand cannot interact, are hidden.
//  - Dot: on a hit, the dot stands at the hit point facing along the hit normal, scaled by the
//    kind's curve of the trigger strength; its centre shows from the kind's threshold (0.8 for a
//    bare hand, 0.5 for a controller). No hit: neither shows.
// Missing pieces are skipped.
#pragma once

#include "input/HandPointerLine.h"
#include "platform/anim/AnimationCurve.h"
#include "platform/math/Ray.h"
#include "platform/physics/RaycastHit.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Ref.h"

namespace Velmora {

struct AllControllers;
namespace XRInput {
class HandTracker;
}

class HandPointerController {
public:
    struct ExternalRef {
        Engine::Ref<Engine::Renderer> pointerDot;
        Engine::Ref<Engine::Renderer> pointerDotCenter;
        Engine::Ref<HandPointerLine> pointerLineHand;
        Engine::Ref<HandPointerLine> pointerLineTouch;

        template <class V>
        void Visit(V& v) {
            v("pointerDot", pointerDot);
            v("pointerDotCenter", pointerDotCenter);
            v("pointerLineHand", pointerLineHand);
            v("pointerLineTouch", pointerLineTouch);
        }
    };
    struct Config {
        float pinchStrengthThresholdHand = 0.8f;
        float pinchStrengthThresholdTouch = 0.5f;
        Engine::AnimationCurve selectionDotScaleCurveHand = Engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
        Engine::AnimationCurve selectionDotScaleCurveTouch = Engine::AnimationCurve::EaseInOut(0, 0, 1, 1);

        template <class V>
        void Visit(V& v) {
            v("pinchStrengthThresholdHand", pinchStrengthThresholdHand);
            v("pinchStrengthThresholdTouch", pinchStrengthThresholdTouch);
            v("selectionDotScaleCurveHand", selectionDotScaleCurveHand);
            v("selectionDotScaleCurveTouch", selectionDotScaleCurveTouch);
        }
    };

    void Initialize(AllControllers& controllers, const ExternalRef& references, const Config& config,
                    XRInput::HandTracker* input);
    void Update();

    // The interaction controller's values.
    const Engine::RaycastHit& ClosestRaycastHit() const;
    const Engine::Ray& Ray() const;
    bool HasHit() const;
    bool CanInteract() const;

private:
    AllControllers* controllers_ = nullptr;
    ExternalRef references_;
    Config config_;
    XRInput::HandTracker* input_ = nullptr;
};

}  // namespace Velmora
