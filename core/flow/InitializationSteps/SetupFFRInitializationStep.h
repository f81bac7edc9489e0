// SetupFFRInitializationStep: sets fixed foveated rendering where the headset supports it — the
// settings' foveatedRenderingLevelLow on the first-generation Quest, foveatedRenderingLevel on
// every other model — and says what it did. Done at once.
#pragma once

#include "core/StepsExecution/IStep.h"

namespace Velmora {

class SetupFFRInitializationStep final : public StepsExecution::IStep {
public:
    bool Execute(float deltaTime) override;
};

}  // namespace Velmora
