/*
 * Keeps an object's component list and own active flag, tells the world when either changes, and
 * walks down or up the hierarchy for the component queries.
 */
#include "platform/scene/GameObject.h"

#include "platform/scene/World.h"

namespace Engine {

GameObject::GameObject(World* world, Scene* scene, std::string name)
    : Object(std::move(name)), world_(world), scene_(scene) {}

// Freeing from the back undoes the order of adding, so the Transform, first in the list, goes
// last.
GameObject::~GameObject() {
    // Components go before the object; their anchors clear as they are freed.
    while (!components_.empty()) components_.pop_back();
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    world_->RefreshActive(this);
}

Component* GameObject::AddComponentInstance(std::unique_ptr<Component> component, Component::Callbacks callbacks) {
    Component* c = component.get();
    // The owner, callback flags and order are filled in before OnComponentAdded, which gets the
    // component already in the list.
    c->gameObject_ = this;
    c->hasUpdate_ = callbacks.update;
    c->hasLateUpdate_ = callbacks.lateUpdate;
    c->executionOrder_ = callbacks.executionOrder;
    components_.push_back(std::move(component));
    world_->OnComponentAdded(c);
    return c;
}

bool GameObject::ForEachInChildren(bool includeInactive, const std::function<bool(Component*)>& fn) const {
    // Nothing below an inactive object is active in the hierarchy, so the whole branch is skipped.
    if (!includeInactive && !activeInHierarchy_) return false;
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (!c->destroyed_ && fn(c)) return true;
    }
    for (Transform* t : transform_->Children())
        if (t->GetGameObject()->ForEachInChildren(includeInactive, fn)) return true;
    return false;
}

bool GameObject::ForEachInParents(bool includeInactive, const std::function<bool(Component*)>& fn) const {
    for (const Transform* t = transform_; t; t = t->Parent()) {
        const GameObject* go = t->GetGameObject();
        // Only this object is skipped: a parent further up can still be active.
        if (!includeInactive && !go->activeInHierarchy_) continue;
        for (const auto& c : go->components_)
            if (!c->destroyed_ && fn(c.get())) return true;
    }
    return false;
}

}  // namespace Engine
