// HeadsetInputUpdater: asks the headset runtime to refresh its controller and hand input every
// frame, first of all components, so the runtime's button queries (held, pressed and released this
// frame) answer for this frame. A refresh clears the previous frame's edges, so with several
// updaters in the scenes only the first live one refreshes.
#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace Velmora::XRInput {

class HeadsetInputUpdater final : public Engine::Component {
public:
    static constexpr int EXECUTION_ORDER = -1000;

    void Update() override;

private:
    static inline Engine::Ref<HeadsetInputUpdater> active;
};

}  // namespace Velmora::XRInput
