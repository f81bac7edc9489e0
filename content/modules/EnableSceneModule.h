// EnableSceneModule: activates the first root object of the scene that holds the module (scenes keep
// their content switched off until they are made current). Always succeeds.
#pragma once

#include "content/modules/SceneInitializationModule.h"

namespace Velmora {

class EnableSceneModule : public SceneInitializationModule {
public:
    void Execute() override;
};

}  // namespace Velmora
