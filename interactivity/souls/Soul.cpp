/*
 * Ties a flight and a fade together through events: Awake subscribes to the seek's end and the
 * fader's end, an arrival is only written to the journal, and the end of the fade destroys the
 * object, which leads to OnDestroy and from there to OnSoulDestroy.
 */
#include "interactivity/souls/Soul.h"

#include "platform/base/Log.h"
#include "platform/reflect/Registry.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Journal.h"
#include "platform/scene/World.h"

namespace Velmora {

void Soul::Awake() {
    seek = GetComponent<SeekLogic>();
    if (!seek)
        Engine::Log::Error(GetGameObject(), "Soul on {0}: there is no SeekLogic on its object; the soul cannot fly",
                           GetGameObject()->GetName());
    else seek->OnSeekEnded.Subscribe(this, &Soul::Arrived);
    fader.Initialize(fadeDuration, colorName);
    fader.OnFadeOut.Subscribe(this, &Soul::FadedOut);
}

void Soul::OnDestroy() {
    if (SeekLogic* s = seek.Get()) s->OnSeekEnded.Unsubscribe(this, &Soul::Arrived);
    OnSoulDestroy.Raise(this);
}

void Soul::SetTarget(Engine::Transform* target, Hand hand, SoulPalm palm) {
    hand_ = hand;
    palm_ = palm;
    if (SeekLogic* s = seek.Get()) s->SetTarget(target);
}

void Soul::Arrived() {
    Engine::Journal::Note(*this, "Souls", "Arrived",
                          {{"soul", GetGameObject()->GetName()},
                           {"hand", ToString(hand_)},
                           {"palm", palm_ == SoulPalm::FakeHand ? "fake" : "viewer"}});
}

void Soul::FadedOut() {
    // Set before Destroy, so that a listener of OnSoulDestroy can ask HasFadedOut and tell a
    // finished fade from another destruction, as SoulSpawner::SoulDestroyed does.
    fadedOut_ = true;
    GetGameObject()->GetWorld()->Destroy(GetGameObject());
}

}  // namespace Velmora

VELMORA_COMPONENT(Velmora::Soul);
