// ScalerWithLights: an authoring aid that scales an object together with the ranges of its lights.
// When enabled it records every active light below it and each light's range divided by scale;
// ApplyScale (what editing scale in the authoring tool does) sets the object's local scale to scale
// on all axes and each recorded light's range to scale × its recorded value. Disabled, it forgets
// the lights.
#pragma once

#include <vector>

#include "platform/render/Light.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace Velmora {

class ScalerWithLights final : public Engine::Component {
public:
    float scale = 1.0f;
    std::vector<Engine::Ref<Engine::Light>> lights;
    std::vector<float> ranges;

    void ApplyScale();

    void OnEnable() override;
    void OnDisable() override;

    template <class V>
    void Visit(V& v) {
        v("scale", scale);
    }
};

}  // namespace Velmora
