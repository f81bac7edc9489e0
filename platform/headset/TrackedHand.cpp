/*
 * Keeps a hand's tracking state and its pointer child up to date: Awake finds or creates the
 * child, and Refresh copies the runtime's state and places it.
 */
#include "platform/headset/TrackedHand.h"

#include "platform/headset/HeadsetRuntime.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/scene/World.h"

namespace Engine {

namespace {
// Looks at direct children only and returns the first with that name, or null.
Transform* FindChild(Transform* parent, const std::string& name) {
    for (int i = 0; i < parent->ChildCount(); ++i)
        if (parent->GetChild(i)->GetGameObject()->GetName() == name) return parent->GetChild(i);
    return nullptr;
}
}  // namespace

void TrackedHand::Awake() {
    Transform* own = GetTransform();
    pointerPose_ = FindChild(own, POINTER_POSE_NAME);  // a copy of a live hand brings its own
    if (!pointerPose_) {
        GameObject* go =
            GetGameObject()->GetWorld()->CreateGameObject(POINTER_POSE_NAME, GetGameObject()->GetScene(), own);
        pointerPose_ = go->GetTransform();
    }
    Refresh();
}

void TrackedHand::Update() { Refresh(); }

void TrackedHand::Refresh() {
    connected_ = HeadsetRuntime::Current().GetHandState(hand, state_);
    if (!connected_ || !pointerPose_) return;
    // Both poses share one space, so the root is taken out: root (1, 0, 0) unrotated and pointer
    // (1, 0, 0.1) give local (0, 0, 0.1).
    const Pose local = Pose::Compose(Pose::Inverse(state_.rootPose), state_.pointerPose);
    pointerPose_->SetLocalPosition(local.position);
    pointerPose_->SetLocalRotation(local.rotation);
}

}  // namespace Engine

#include "platform/reflect/Registry.h"

VELMORA_COMPONENT(Engine::TrackedHand);
