// PersistAcrossScenes: keeps its object alive across scene loads. Only a root object can be kept:
// on a child the engine warns ("DontDestroyOnLoad only works for root objects (<name>)") and the
// child stays where it is, living and going with its root.
#pragma once

#include "platform/scene/Component.h"

namespace Velmora {

class PersistAcrossScenes : public Engine::Component {
public:
    void Awake() override;
};

}  // namespace Velmora
