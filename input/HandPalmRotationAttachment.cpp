/*
 * Eases its object's rotation towards a hand's palm rotation. Start looks the hand up and
 * subscribes to its tracking events, Update moves the rotation a step while attached, and
 * OnDestroy removes the subscriptions so that no callback outlives the object.
 */
#include "input/HandPalmRotationAttachment.h"

#include "platform/reflect/Registry.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/scene/World.h"

namespace Velmora {

void HandPalmRotationAttachment::Start() {
    hand = HandController::GetHand(handType);
    if (HandController* h = hand.Get()) {
        h->OnTrackGain().Subscribe(this, &HandPalmRotationAttachment::Attach);
        h->OnTrackLost().Subscribe(this, &HandPalmRotationAttachment::Detach);
    }
}

void HandPalmRotationAttachment::Update() {
    const HandController* h = hand.Get();
    if (!attached || !h || !h->IsInitialized()) return;
    Engine::Transform* t = GetTransform();
    const float dt = GetGameObject()->GetWorld()->GetClock().DeltaTime();
    // Each frame covers a share of the angle still left, so the turn slows as it closes in: a 0.02
    // s frame at speed 2 gives 0.04, or 4 % of the remainder.
    t->SetRotation(Engine::Quaternion::Slerp(t->Rotation(), h->HandPalmRotation(), dt * rotationSpeed));
}

void HandPalmRotationAttachment::OnDestroy() {
    if (HandController* h = hand.Get()) {
        h->OnTrackGain().Unsubscribe(this, &HandPalmRotationAttachment::Attach);
        h->OnTrackLost().Unsubscribe(this, &HandPalmRotationAttachment::Detach);
    }
}

}  // namespace Velmora

VELMORA_COMPONENT(Velmora::HandPalmRotationAttachment);
