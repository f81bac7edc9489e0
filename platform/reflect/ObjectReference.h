// How a reference written in content picks its target, for a reference of type T:
//  - T is GameObject (or Object without "component"): the object itself;
//  - T is Transform: the object's transform;
//  - otherwise (a component type or an interface): the component named by "component", which must
//    be a T, or else the first component of the object that is a T, in component order.
// An asset reference gives the asset when it is a T; when the asset is a template, the same rules
// pick on the template's prototype root.
#pragma once

#include <string>
#include <type_traits>

#include "platform/assets/Asset.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"

namespace Engine::detail {

// The component on go that the named type means (the first that is one), or null with error set.
Component* FindNamedComponent(GameObject* go, const TypeInfo& named, std::string& error);
// The first component of go that passes isWanted, or null with error set ("… has no <wantedName>").
Component* FindComponentWhere(GameObject* go, bool (*isWanted)(Component*), const std::string& wantedName,
                              std::string& error);
void SetNotAKindError(std::string& error, const Object* found, const std::string& wantedName);
std::string DescribeObject(const Object* object);

template <class T>
T* PickOn(GameObject* go, const TypeInfo* named, std::string& error) {
    if (!go) {
        error = "the object is missing";
        return nullptr;
    }
    if constexpr (std::is_same_v<T, GameObject>) {
        return go;
    } else if constexpr (std::is_same_v<T, Object>) {
        if (!named || named->kind == TypeKind::Builtin) return go;
        return FindNamedComponent(go, *named, error);
    } else if constexpr (std::is_same_v<T, Transform>) {
        return go->GetTransform();
    } else {
        Component* c = named ? FindNamedComponent(go, *named, error)
                             : FindComponentWhere(
                                   go, [](Component* x) { return dynamic_cast<T*>(x) != nullptr; },
                                   TypeDisplayName(typeid(T)), error);
        if (!c) return nullptr;
        T* t = dynamic_cast<T*>(c);
        if (!t) SetNotAKindError(error, c, TypeDisplayName(typeid(T)));
        return t;
    }
}

template <class T>
T* PickOnAsset(Object* asset, GameObject* root, const TypeInfo* named, std::string& error) {
    if (!asset) {
        error = "the asset is missing";
        return nullptr;
    }
    if (!(root && named)) {
        if (T* t = dynamic_cast<T*>(asset)) return t;
    }
    // An asset type is never looked for among a template's components.
    if constexpr (!std::is_base_of_v<Asset, T>)
        if (root) return PickOn<T>(root, named, error);
    SetNotAKindError(error, asset, TypeDisplayName(typeid(T)));
    return nullptr;
}

template <class T>
bool ResolveRefOnObject(void* field, GameObject* go, const TypeInfo* named, std::string& error) {
    T* t = PickOn<T>(go, named, error);
    if (!t) return false;
    *static_cast<Ref<T>*>(field) = t;
    return true;
}

template <class T>
bool ResolveRefOnAsset(void* field, Object* asset, GameObject* root, const TypeInfo* named, std::string& error) {
    T* t = PickOnAsset<T>(asset, root, named, error);
    if (!t) return false;
    *static_cast<Ref<T>*>(field) = t;
    return true;
}

}  // namespace Engine::detail
