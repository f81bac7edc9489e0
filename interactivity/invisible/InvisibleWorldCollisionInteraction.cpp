#include "interactivity/invisible/InvisibleWorldCollisionInteraction.h"

#include "input/HandController.h"
#include "input/HandSpeedProxy.h"
#include "interactivity/InteractivityManager.h"
#include "platform/reflect/Registry.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Journal.h"
#include "platform/scene/Transform.h"

namespace Velmora {

namespace {
// Which of the viewer's hands a collider belongs to, in the journal's words.
const char* HandOf(const Engine::Collider& other) {
    if (const HandSpeedProxy* proxy = other.GetComponent<HandSpeedProxy>())
        return proxy->HandType() == Hand::Left ? "Left" : "Right";
    if (const HandController* hand = other.GetComponentInParent<HandController>(true))
        return hand->HandType() == Hand::Left ? "Left" : "Right";
    return "None";
}
}  // namespace

void InvisibleWorldCollisionInteraction::Awake() {
    collider = GetComponent<Engine::Collider>();
    SetEnabled(false);
}

void InvisibleWorldCollisionInteraction::Play() { SetEnabled(true); }

void InvisibleWorldCollisionInteraction::ShutDown() { SetEnabled(false); }

void InvisibleWorldCollisionInteraction::OnTriggerEnter(Engine::Collider* other) { triggerEnterCollider = other; }

void InvisibleWorldCollisionInteraction::OnTriggerStay(Engine::Collider* other) {
    // Only the stay of the collider that entered last confirms a touch: with several colliders
    // inside (two hands, the capsules of a bare hand) the stays of the others, reported after it in
    // the same step, would otherwise hide it and lose the touch.
    if (other == triggerEnterCollider.Get()) triggerStayCollider = other;
}

void InvisibleWorldCollisionInteraction::OnTriggerExit(Engine::Collider* other) {
    // An entry not yet answered (made while switched off, say) ends with the collider's leaving.
    if (other != triggerEnterCollider.Get()) return;
    triggerEnterCollider = nullptr;
    triggerStayCollider = nullptr;
}

Engine::Vector3 InvisibleWorldCollisionInteraction::TouchPoint(const Engine::Collider& other) const {
    const Engine::Collider* own = collider.Get();
    const Engine::Vector3 centre = own ? own->GetBounds().center : GetTransform()->Position();
    return other.ClosestPoint(centre);
}

void InvisibleWorldCollisionInteraction::Update() {
    InteractivityManager* manager = InteractivityManager::Instance();
    if (!manager) return;
    Engine::Collider* entered = triggerEnterCollider.Get();
    if (!entered || entered != triggerStayCollider.Get()) return;
    // A touch made while paused is dropped, not kept for the resume (physics steps go on during a
    // developer pause, and the hand may be long gone by then).
    if (manager->IsInteractivityPaused()) {
        triggerEnterCollider = nullptr;
        return;
    }
    const Engine::Vector3 point = TouchPoint(*entered);
    triggerEnterCollider = nullptr;
    Engine::Journal::Note(*this, "InvisibleWorld", "Touched",
                          {{"surface", std::string_view(GetGameObject()->GetName())},
                           {"hand", HandOf(*entered)},
                           {"x", point.x},
                           {"y", point.y},
                           {"z", point.z}});
    manager->OnInvisibleWorldCollision.Raise(point);
}

}  // namespace Velmora

VELMORA_COMPONENT(Velmora::InvisibleWorldCollisionInteraction);
