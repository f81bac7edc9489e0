// GlobalAttachment: follows a transform that another scene publishes under objectToAttach. It looks
// the name up each time a filler publishes after this component's first frame (so a name published
// earlier is not found until some filler publishes again), and from then on copies the transform's
// world position and rotation every frame after all updates. It keeps the transform after the name
// is withdrawn and stops following once that transform is destroyed.
#pragma once

#include <string>

#include "platform/base/Subscription.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"

namespace Velmora {

class GlobalAttachment final : public Engine::Component {
public:
    std::string objectToAttach;
    // Found at run time.
    Engine::Ref<Engine::Transform> attachedTo;

    void AttemptToAttach();

    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

    template <class V>
    void Visit(V& v) {
        v("objectToAttach", objectToAttach);
    }

private:
    Engine::Subscription onFillAttachments_;
};

}  // namespace Velmora
