// HandVisibilityLink: mirrors whether a hand's mesh is drawn. On its first frame it takes the hand
// of handType and from then on its own enabled flag follows the hand's renderer state (its fade
// changes are heard and ignored). Other code reads the flag to know whether the hand is drawn.
#pragma once

#include "input/Hand.h"
#include "input/HandController.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace Velmora {

class HandVisibilityLink final : public Engine::Component {
public:
    Hand handType = Hand::Left;

    void Start() override;
    void OnDestroy() override;

    template <class V>
    void Visit(V& v) {
        v("handType", handType);
    }

private:
    void OnRendererStateChange(bool state) { SetEnabled(state); }
    void OnRendererFadeChange(float) {}

    Engine::Ref<HandController> hand_;
};

}  // namespace Velmora
