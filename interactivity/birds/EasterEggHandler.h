// EasterEggHandler: hidden objects that show only while the viewer's head is near a point. Every
// frame, when a main camera exists, every existing object of `hidden` is active while the squared
// distance from the camera to `origin` (the handler's own transform when unset) is below
// visibilityRadiusSqr (visibilityRadius squared, taken at creation), and inactive otherwise. The
// journal notes "Birds" "EasterEggFound" when the objects show and "EasterEggLost" when they hide
// again (not for the first frame's hiding).
#pragma once

#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"

namespace Velmora {

class EasterEggHandler final : public Engine::Component {
public:
    float visibilityRadius = 1.0f;
    std::vector<Engine::Ref<Engine::GameObject>> hidden;
    Engine::Ref<Engine::Transform> origin;
    float visibilityRadiusSqr = 1.0f;

    bool Found() const { return shown_ == 1; }

    void Awake() override;
    void Update() override;

    template <class V>
    void Visit(V& v) {
        v("visibilityRadius", visibilityRadius);
        v("hidden", hidden);
        v("origin", origin);
    }

private:
    int shown_ = -1;  // -1 before the first frame, then 0 hidden, 1 shown
};

}  // namespace Velmora
