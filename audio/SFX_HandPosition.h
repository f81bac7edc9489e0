// SFX_HandPosition: a sound emitter that follows a hand. On its first frame it takes the hand's
// controller (HandController::Right() for Right, else Left()); every frame while that hand is
// tracked it moves its object to the palm and sets the real-time parameter "HandVelocity" on its
// object to the hand's current frame speed (the sound engine clamps it to the bank's range). While
// the hand is not tracked the object stays where it was and the parameter keeps its last value.
#pragma once

#include "input/Hand.h"
#include "input/HandController.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/sound/SoundEmitter.h"

namespace Velmora {

class SFX_HandPosition final : public Engine::Component {
public:
    static constexpr const char* HAND_VELOCITY_PARAMETER = "HandVelocity";

    Hand handType = Hand::Left;

    HandController* Controller() const { return handController.Get(); }

    void Start() override;
    void Update() override;

    template <class V>
    void Visit(V& v) {
        v("handType", handType);
    }

private:
    Engine::Ref<HandController> handController;
    Engine::Ref<Engine::Sound::SoundEmitter> emitter_;  // taken once: the parameter is set every frame
};

}  // namespace Velmora
