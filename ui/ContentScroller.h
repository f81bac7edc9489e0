// ContentScroller: a timed scroll of a content rectangle by a fixed distance, bound to arrow
// buttons. StartScrolling(right) stops a scroll in progress and aims at the content's anchored x
// minus distanceToScroll (right) or plus it (left); the routine then moves the anchored x from
// where it was along scrollCurve over scrollTime seconds of real time (so it runs while the story
// is paused), ending on the target. The anchored y is left as it is.
#pragma once

#include "platform/anim/AnimationCurve.h"
#include "platform/panels/RectTransform.h"
#include "platform/routines/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace Velmora {

class ContentScroller final : public Engine::Component {
public:
    float distanceToScroll = 0.0f;
    float scrollTime = 0.25f;
    Engine::AnimationCurve scrollCurve = Engine::AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
    Engine::Ref<Engine::RectTransform> contentToScroll;

    float PositionXTarget() const { return positionXTarget; }
    bool IsScrolling() const { return scrolling_; }

    void StartScrolling(bool right);

    template <class V>
    void Visit(V& v) {
        v("distanceToScroll", distanceToScroll);
        v("scrollTime", scrollTime);
        v("scrollCurve", scrollCurve);
        v("contentToScroll", contentToScroll);
    }

private:
    Engine::Routine Scroll();

    float positionXTarget = 0.0f;
    Engine::RoutineHandle currentScrollRoutine{};
    bool scrolling_ = false;
};

}  // namespace Velmora
