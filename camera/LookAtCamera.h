// LookAtCamera: a billboard. Every frame after all updates it turns its object to face target, or
// the main camera when target is unset (nothing when neither exists), with world up.
#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"

namespace Velmora {

class LookAtCamera final : public Engine::Component {
public:
    Engine::Ref<Engine::Transform> target;

    void LateUpdate() override;

    template <class V>
    void Visit(V& v) {
        v("target", target);
    }
};

}  // namespace Velmora
