/*
 * Carries a sound emitter along with one hand: Start resolves the controller and the emitter, and
 * Update reuses both, so changing handType later does not switch hands.
 */
#include "audio/SFX_HandPosition.h"

#include "platform/reflect/Registry.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/sound/SoundEmitter.h"

VELMORA_COMPONENT(Velmora::SFX_HandPosition);

namespace Velmora {

void SFX_HandPosition::Start() {
    handController = handType == Hand::Right ? HandController::Right() : HandController::Left();
    emitter_ = Engine::Sound::EmitterOf(GetGameObject());
}

void SFX_HandPosition::Update() {
    HandController* hand = handController.Get();
    if (!hand || !hand->IsTracked()) return;
    GetTransform()->SetPosition(hand->HandPosition());
    // The object has already moved by here, so it follows the hand even without an emitter.
    if (Engine::Sound::SoundEmitter* emitter = emitter_.Get())
        emitter->SetRTPCValue(HAND_VELOCITY_PARAMETER, hand->CurrentFrameSpeed());
}

}  // namespace Velmora
