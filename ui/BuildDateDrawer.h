// BuildDateDrawer: the build-date panel, made during initialisation when the settings ask for it.
// On its first frame a routine hides dateText, waits 2 seconds of real time, then puts the panel
// on the main camera (it follows the head), shows "Build Date\n" and the build output's date, fades
// the text's opacity along fadeCurve (game time, so it holds while paused) until the curve's last
// key, and destroys the panel's object. Without dateText the panel removes itself at once.
#pragma once

#include "platform/anim/AnimationCurve.h"
#include "platform/panels/Text.h"
#include "platform/routines/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace Velmora {

class BuildDateDrawer final : public Engine::Component {
public:
    static constexpr float SHOW_DELAY = 2.0f;  // real-time seconds before the date shows

    Engine::Ref<Engine::Text> dateText;
    // The text's opacity over time.
    Engine::AnimationCurve fadeCurve = Engine::AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);

    void Start() override;

    template <class V>
    void Visit(V& v) {
        v("dateText", dateText);
        v("fadeCurve", fadeCurve);
    }

private:
    Engine::Routine DrawBuildDate();
    void RemovePanel();
};

}  // namespace Velmora
