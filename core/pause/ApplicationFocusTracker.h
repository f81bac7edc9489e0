// ApplicationFocusTracker: pauses the experience (AppFocus) when the headset loses the experience —
// taken off, or focus gone — and resumes it when it comes back.
#pragma once

#include "platform/scene/Component.h"

namespace Velmora {

class ApplicationFocusTracker : public Engine::Component {
public:
    bool wasTracked = false;
    // The headset is present and worn, and the application has input focus and display focus.
    bool IsTracked() const;

    void Awake() override;
    void Update() override;
};

}  // namespace Velmora
