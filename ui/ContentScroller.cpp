/*
 * Scrolls a rectangle sideways in two stages: StartScrolling fixes the target, then the Scroll
 * routine moves the content once a frame until the time fraction reaches 1. The two share
 * scrolling_, which tells whether currentScrollRoutine still has to be stopped before a new one
 * starts.
 */
#include "ui/ContentScroller.h"

#include "platform/math/Mathf.h"
#include "platform/reflect/Registry.h"
#include "platform/time/Time.h"

namespace Velmora {

void ContentScroller::StartScrolling(bool right) {
    Engine::RectTransform* content = contentToScroll.Get();
    if (!content) return;
    if (scrolling_) StopRoutine(currentScrollRoutine);
    content->TakePositionFromTransform();
    const float x = content->GetAnchoredPosition().x;
    // From x = 100 with a distance of 50, right aims at 50 and left at 150. A press in mid-scroll
    // measures from where the content stands then, not from the old target.
    positionXTarget = right ? x - distanceToScroll : x + distanceToScroll;
    // Set before the routine starts, so a scroll that ends in its very first step still leaves the
    // flag false.
    scrolling_ = true;
    currentScrollRoutine = StartRoutine(Scroll());
}

Engine::Routine ContentScroller::Scroll() {
    const double start = Engine::Time::RealtimeSinceStartup();
    Engine::RectTransform* content = contentToScroll.Get();
    const float startX = content ? content->GetAnchoredPosition().x : 0.0f;
    for (;;) {
        content = contentToScroll.Get();
        if (!content) break;
        const float elapsed = static_cast<float>(Engine::Time::RealtimeSinceStartup() - start);
        // With a scrollTime of 0.25, 0.1 seconds gives 0.4. A time of zero or less gives 1, a jump
        // in one step that also avoids the division.
        const float t = scrollTime > 0.0f ? Engine::Mathf::Clamp01(elapsed / scrollTime) : 1.0f;
        // The clamp keeps a curve that overshoots from carrying the content past the target or
        // behind its start.
        const float factor = Engine::Mathf::Clamp01(scrollCurve.Evaluate(t));
        content->SetAnchoredPosition(
            {Engine::Mathf::LerpUnclamped(startX, positionXTarget, factor), content->GetAnchoredPosition().y});
        content->ForceUpdateRectTransforms();
        if (t >= 1.0f) break;
        co_await Engine::NextFrame();
    }
    scrolling_ = false;
}

}  // namespace Velmora

VELMORA_COMPONENT(Velmora::ContentScroller);
VELMORA_METHOD(Velmora::ContentScroller, StartScrolling);
