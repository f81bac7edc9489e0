// ReflectionProbe: a captured environment that nearby renderers reflect. Its settings are kept for
// the tracks that fade it: intensity, importance (which probe wins where probes overlap) and the
// distance over which it blends into its neighbours.
#pragma once

#include "platform/scene/Component.h"

namespace Engine {

class ReflectionProbe final : public Component {
public:
    float intensity = 1.0f;
    int importance = 1;
    float blendDistance = 1.0f;

    template <class V>
    void Visit(V& v) {
        v("intensity", intensity);
        v("importance", importance);
        v("blendDistance", blendDistance);
    }
};

}  // namespace Engine
