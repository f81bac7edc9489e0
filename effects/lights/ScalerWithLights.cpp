/*
 * Keeps light ranges in proportion to an object's scale. OnEnable stores each range as it would be
 * at scale 1, and ApplyScale multiplies it back; lights and ranges are parallel lists that must
 * change together.
 */
#include "effects/lights/ScalerWithLights.h"

#include "platform/reflect/Registry.h"
#include "platform/scene/Transform.h"

namespace Velmora {

void ScalerWithLights::OnEnable() {
    lights.clear();
    ranges.clear();
    for (Engine::Light* l : GetComponentsInChildren<Engine::Light>()) {
        lights.emplace_back(l);
        // Range 10 at scale 2 is stored as 5, so scale 3 later gives 15. At scale 0 the range is
        // stored undivided.
        ranges.push_back(scale != 0.0f ? l->range / scale : l->range);
    }
}

void ScalerWithLights::OnDisable() {
    lights.clear();
    ranges.clear();
}

void ScalerWithLights::ApplyScale() {
    GetTransform()->SetLocalScale(Engine::Vector3(scale, scale, scale));
    for (size_t i = 0; i < lights.size(); ++i)
        if (Engine::Light* l = lights[i].Get()) l->range = scale * ranges[i];
}

}  // namespace Velmora

VELMORA_COMPONENT(Velmora::ScalerWithLights);
VELMORA_METHOD(Velmora::ScalerWithLights, ApplyScale);
