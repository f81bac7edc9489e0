/*
 * Polls the hands against the camera's view each frame and starts the moment at the first match.
 * The same test decides at the start whether the fake hands are needed, so the references must be
 * taken before it is used.
 */
#include "interactivity/InteractivityTrigger.h"

#include "interactivity/FakeHandsController.h"
#include "interactivity/InteractivityManager.h"
#include "platform/base/Log.h"
#include "platform/reflect/Registry.h"
#include "platform/render/Camera.h"

namespace Velmora {

void InteractivityTrigger::Start() {
    SetUpReferences();
    DisplayFakeHands();
}

void InteractivityTrigger::SetUpReferences() {
    hands.push_back(HandController::Left());
    hands.push_back(HandController::Right());
    if (Engine::Camera* camera = Engine::Camera::Main()) cameraTransform = camera->GetTransform();
}

void InteractivityTrigger::DisplayFakeHands() {
    if (AreHandsOnSight()) return;
    if (FakeHandsController* fake = FakeHandsController::Instance()) fake->PlayHandsAnimation(FakeHandsAnimation);
}

void InteractivityTrigger::Update() {
    if (AreHandsOnSight()) StartInteraction();
}

bool InteractivityTrigger::AreHandsOnSight() const {
    const Engine::Transform* camera = cameraTransform.Get();
    // Without a camera no hand counts as in sight, so the fake hands are asked to play and Update
    // starts nothing.
    if (!camera) return false;
    const Engine::Vector3 eye = camera->Position();
    const Engine::Vector3 forward = camera->Forward();
    for (const Engine::Ref<HandController>& ref : hands) {
        const HandController* hand = ref.Get();
        if (!hand) continue;
        const Engine::Vector3 direction = (hand->GetTransform()->Position() - eye).Normalized();
        // Both vectors have length 1, so the dot product is the cosine. With the default 0.75, a
        // hand 0.4 ahead and 0.3 aside gives 0.8 and passes; 0.3 ahead and 0.4 aside gives 0.6 and
        // fails.
        if (Engine::Vector3::Dot(forward, direction) > sightTreshHold && hand->IsTracked()) return true;
    }
    return false;
}

void InteractivityTrigger::StartInteraction() {
    if (InteractivityManager* manager = InteractivityManager::Instance()) manager->OnInteractionBegin.Raise();
    else Engine::Log::Warning(Engine::LogContext(GetGameObject()), "There was no InteractivityManager instance found");
    if (FakeHandsController* fake = FakeHandsController::Instance())
        fake->PlayHandsAnimation(FakeHandsAnimations::FadeOut);
    // Reached even without a manager, so the warning is not repeated every frame.
    SetEnabled(false);
}

}  // namespace Velmora

VELMORA_COMPONENT(Velmora::InteractivityTrigger);
VELMORA_METHOD(Velmora::InteractivityTrigger, StartInteraction);
