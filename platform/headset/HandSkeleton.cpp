/*
 * Builds a hand's bone and capsule objects once from its skeleton definition, then copies the
 * runtime's tracked rotations onto the bones. Start does both in the same frame, while Update only
 * refreshes. The bone list is filled in HandBoneId order, which lets the capsules and GetBone find
 * a bone by using its id as the index.
 */
#include "platform/headset/HandSkeleton.h"

#include <string>

#include "platform/headset/HeadsetRuntime.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/scene/World.h"

namespace Engine {

namespace {
// Copies of a built hand bring their bone objects; those are reused instead of doubled.
Transform* FindOrCreateChild(Transform* parent, const std::string& name) {
    // Only direct children are searched, and the first with the name wins.
    for (int i = 0; i < parent->ChildCount(); ++i)
        if (parent->GetChild(i)->GetGameObject()->GetName() == name) return parent->GetChild(i);
    GameObject* owner = parent->GetGameObject();
    return owner->GetWorld()->CreateGameObject(name, owner->GetScene(), parent)->GetTransform();
}
}  // namespace

void HandSkeleton::Start() {
    Initialize();
    Refresh();
}

void HandSkeleton::Update() { Refresh(); }

void HandSkeleton::Refresh() {
    if (!initialized_) return;
    // Leaving here before any bone is touched is what holds the last pose of an untracked hand.
    if (!HeadsetRuntime::Current().GetHandState(hand, state_) || !state_.IsTracked()) return;
    for (const Bone& b : bones_) {
        const Quaternion& r = state_.boneRotations[static_cast<size_t>(b.id)];
        // Only bones that turned: an unchanged bone keeps its subtree's cached world poses.
        if (b.id != HandBoneId::WristRoot && b.transform->LocalRotation() != r) b.transform->SetLocalRotation(r);
    }
}

void HandSkeleton::Initialize() {
    if (initialized_) return;
    const HandSkeletonDefinition& def = Definition();
    bones_.clear();
    bones_.reserve(def.Bones().size());
    for (const HandBoneDefinition& b : def.Bones()) {
        // A parent's id is lower than its child's, so the parent is already in the list: Index2
        // (7) hangs from IndexBase (6), and IndexBase from WristRoot (0).
        Transform* parent = b.parent ? bones_[static_cast<size_t>(*b.parent)].transform : GetTransform();
        Transform* t = FindOrCreateChild(parent, ToString(b.id));
        t->SetLocalPosition(b.restLocalPose.position);
        t->SetLocalRotation(b.restLocalPose.rotation);
        bones_.push_back({b.id, t});
    }
    capsules_.clear();
    for (const BoneCapsule& c : def.Capsules()) {
        Transform* bone = bones_[static_cast<size_t>(c.bone)].transform;
        Transform* t = FindOrCreateChild(bone, std::string(ToString(c.bone)) + "Capsule");
        t->SetLocalPosition(c.start);
        // Turns local +z from start towards end, the axis on which CapsuleCenter() places the
        // middle.
        t->SetLocalRotation(Quaternion::LookRotation(c.end - c.start));
        capsules_.push_back({c, bone, t->GetGameObject()});
    }
    initialized_ = true;
}

Transform* HandSkeleton::GetBone(HandBoneId id) const {
    const auto i = static_cast<size_t>(id);
    // Before Initialize the list is empty, so every id gives null.
    return i < bones_.size() ? bones_[i].transform : nullptr;
}

}  // namespace Engine

#include "platform/reflect/Registry.h"

VELMORA_COMPONENT(Engine::HandSkeleton);
