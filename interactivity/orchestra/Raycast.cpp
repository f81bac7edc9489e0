/*
 * Casts a ray from each Raycaster every frame and turns changes of what it rests on into enter and
 * exit calls. Each side keeps its own state: the raycaster its current receiver, the target its
 * current ray. A SingleRaycastTarget filters the calls by ray before passing them to TriggerEnter
 * and TriggerExit, which derived classes implement.
 */
#include "interactivity/orchestra/Raycast.h"

#include "input/HandController.h"
#include "platform/math/Ray.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/reflect/Registry.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace Velmora {

void Raycaster::FollowHand() {
    const HandController* controller = HandController::GetHand(hand);
    if (!controller) return;
    if (const Engine::Transform* source = controller->controllers.Interaction.PointerSource())
        GetTransform()->SetPositionAndRotation(source->Position(), source->Rotation());
}

void Raycaster::Update() {
    // Moving first lets the ray below use this frame's hand pose.
    if (followHandPointer) FollowHand();
    const Engine::Transform* self = GetTransform();
    const Engine::Ray ray(self->Position(), self->Forward());
    const float distance = hasRange ? range : Engine::Physics::INFINITE_DISTANCE;
    if (!Engine::Physics::Raycast(ray, hit, distance, layersToHit)) {
        if (iRaycastReceiver* current = currentRaycastReceiver.Get()) {
            // Forgotten before the call, so a receiver that asks for CurrentReceiver during its
            // exit already finds none.
            currentRaycastReceiver = nullptr;
            current->OnRaycastExit(this);
        }
        return;
    }
    const Engine::GameObject* object = hit.GetGameObject();
    iRaycastReceiver* receiver = object ? object->GetComponent<iRaycastReceiver>() : nullptr;
    // A ray staying on the same receiver sends no second enter.
    if (!receiver || receiver == currentRaycastReceiver.Get()) return;
    if (iRaycastReceiver* old = currentRaycastReceiver.Get()) old->OnRaycastExit(this);
    currentRaycastReceiver = receiver;
    receiver->OnRaycastEnter(this);
}

void SingleRaycastTarget::OnRaycastEnter(Raycaster* raycaster) {
    if (currentRaycaster && currentRaycaster.Get() != raycaster) return;
    currentRaycaster = raycaster;
    TriggerEnter();
}

void SingleRaycastTarget::OnRaycastExit(Raycaster* raycaster) {
    if (!raycaster || currentRaycaster.Get() != raycaster) return;
    // Released before TriggerExit, so the target is already free for another ray while the handler
    // runs.
    currentRaycaster = nullptr;
    TriggerExit();
}

}  // namespace Velmora

VELMORA_COMPONENT(Velmora::Raycaster);
