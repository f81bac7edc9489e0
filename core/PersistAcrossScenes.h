// PersistAcrossScenes: keeps its object alive across scene loads.
#pragma once

#include "platform/scene/Component.h"

namespace Velmora {

class PersistAcrossScenes : public Engine::Component {
public:
    void Awake() override;
};

}  // namespace Velmora
