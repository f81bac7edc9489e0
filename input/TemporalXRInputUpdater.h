// TemporalXRInputUpdater: refreshes MyXRInput every frame, early (after the headset's own input
// refresh and the tracked poses, before ordinary components), so everything that runs later in the
// frame reads this frame's edges. With several updaters in the scenes only one refreshes.
#pragma once

#include "platform/scene/Component.h"

namespace Velmora::XRInput {

class TemporalXRInputUpdater final : public Engine::Component {
public:
    static constexpr int EXECUTION_ORDER = -900;

    void Update() override;
};

}  // namespace Velmora::XRInput
