// TriggerableHandVisibility: shows the viewer's hands while its TriggerablesManager runs. Play sets
// playVisibilityState on the left and then the right hand (playing their particles); Stop sets
// shutDownVisibilityState on both (without particles). Pause and resume change nothing.
#pragma once

#include "input/HandVisibilityState.h"
#include "interactivity/Triggerable.h"

namespace Velmora {

class TriggerableHandVisibility final : public Triggerable {
public:
    HandVisibilityState playVisibilityState = HandVisibilityState::FadeInOut;
    HandVisibilityState shutDownVisibilityState = HandVisibilityState::NotVisible;

    void Play() override;
    void Stop() override;
    void Pause() override {}
    void Resume() override {}

    template <class V>
    void Visit(V& v) {
        v("playVisibilityState", playVisibilityState);
        v("shutDownVisibilityState", shutDownVisibilityState);
    }
};

}  // namespace Velmora
