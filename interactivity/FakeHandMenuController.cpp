/*
 * Drives the glow of the menu's fake hands through one shader property. Until the interaction
 * ends, Update sets it from the activation zone; then FadeHands hands control to the Fade routine,
 * which lowers it over time. canLerpIntensity decides which of the two writes, and both go through
 * SetIntensity.
 */
#include "interactivity/FakeHandMenuController.h"

#include "core/MaterialPropertyBlockDictionary.h"
#include "interactivity/InteractivityManager.h"
#include "platform/math/Mathf.h"
#include "platform/reflect/Registry.h"
#include "platform/render/Shader.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"

namespace Velmora {

void FakeHandMenuController::Awake() {
    // Animators that are gone are skipped, so positions in renderers_ need not match those in
    // interactiveHandsAnims.
    for (const Engine::Ref<Engine::Animator>& a : interactiveHandsAnims)
        if (const Engine::Animator* animator = a.Get())
            renderers_.push_back(animator->GetComponent<Engine::SkinnedMeshRenderer>());
    colorMultiplyId_ = Engine::Shader::PropertyToID("_ColorMultiply");
}

void FakeHandMenuController::Start() {
    if (InteractivityManager* manager = InteractivityManager::Instance()) {
        manager->OnInteractionEnd.Subscribe(this, &FakeHandMenuController::FadeHands);
        // Remembered because Instance may name another manager, or none, by the time the
        // subscription has to be removed.
        subscribedTo_ = manager;
    }
    canLerpIntensity = true;
}

void FakeHandMenuController::OnDestroy() {
    if (InteractivityManager* manager = subscribedTo_.Get())
        manager->OnInteractionEnd.Unsubscribe(this, &FakeHandMenuController::FadeHands);
    StopAllRoutines();
}

void FakeHandMenuController::Update() {
    if (!canLerpIntensity) return;
    const TriggerEvents* zone = handTriggerEvent.Get();
    // With the default range of 1 to 3, a completion of 0.5 gives 2; without a zone the glow rests
    // at the lower end.
    SetIntensity(
        Engine::Mathf::Lerp(handIntensityRange.x, handIntensityRange.y, zone ? zone->ActivationCompletion() : 0.0f));
}

void FakeHandMenuController::SetIntensity(float value) {
    for (const Engine::Ref<Engine::SkinnedMeshRenderer>& r : renderers_) {
        Engine::SkinnedMeshRenderer* renderer = r.Get();
        if (!renderer) continue;
        Engine::MaterialPropertyBlock& block = MaterialPropertyBlockDictionary::GetProp(renderer->GetInstanceID());
        block.SetFloat(colorMultiplyId_, value);
        renderer->SetPropertyBlock(block);
    }
}

void FakeHandMenuController::FadeHands() {
    // Dropping the subscription first keeps a later end of interaction from starting a second
    // fade.
    if (InteractivityManager* manager = subscribedTo_.Get())
        manager->OnInteractionEnd.Unsubscribe(this, &FakeHandMenuController::FadeHands);
    subscribedTo_ = nullptr;
    for (const Engine::Ref<Engine::Animator>& a : interactiveHandsAnims)
        if (Engine::Animator* animator = a.Get()) animator->SetTrigger(animatorFadeTrigger);
    StartRoutine(Fade());
}

Engine::Routine FakeHandMenuController::Fade() {
    // Stops Update from writing the zone's value over the fade in the same frames.
    canLerpIntensity = false;
    const Engine::Animator* first = interactiveHandsAnims.empty() ? nullptr : interactiveHandsAnims.front().Get();
    const float length = first ? first->GetCurrentAnimatorStateInfo(0).length : 0.0f;
    float elapsed = 0.0f;
    // A length of 0, as when there is no first animator, skips the loop and with it the division
    // by length.
    while (elapsed < length) {
        elapsed += GetGameObject()->GetWorld()->GetClock().DeltaTime();
        // The fade starts from the top of the range, whatever the glow was: a quarter of the way
        // through, 3 to 1 gives 2.5.
        SetIntensity(Engine::Mathf::Lerp(handIntensityRange.y, handIntensityRange.x, elapsed / length));
        co_await Engine::NextFrame();
    }
    // Sets the exact end value, and is the sole step when the length is 0.
    SetIntensity(handIntensityRange.x);
}

}  // namespace Velmora

VELMORA_COMPONENT(Velmora::FakeHandMenuController);
VELMORA_METHOD(Velmora::FakeHandMenuController, FadeHands);
