// DisableOverlayModule: switches the loading overlay off. Always succeeds; with no overlay in the run
// there is nothing to hide, which is said once as a warning ("VROverlay instance is null.").
#pragma once

#include "content/modules/SceneInitializationModule.h"

namespace Velmora {

class DisableOverlayModule : public SceneInitializationModule {
public:
    void Execute() override;
};

}  // namespace Velmora
