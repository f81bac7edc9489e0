// RoutinesStarter: an empty component that hosts routines for plain objects (the machine's plain
// states), which cannot host routines themselves. Its routines end when its object is destroyed.
#pragma once

#include "platform/scene/Component.h"

namespace Velmora {

class RoutinesStarter : public Engine::Component {
public:
    template <class V>
    void Visit(V&) {}
};

}  // namespace Velmora
