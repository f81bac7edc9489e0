// Instantiate: copies of object subtrees — a template's prototype, or live objects. Promises:
//  - the copy has the original's names, active flags, layers, tags, local poses, components (with
//    their enabled flags) and fields, children in order; the root keeps its name;
//  - a reference inside the copied subtree (to one of its objects, transforms or components) is
//    pointed at the copy; references to anything else are kept;
//  - the copy's creation and enable calls run before Instantiate returns (for objects active in
//    the hierarchy), after every field is copied; its first-frame calls run on its first frame;
//  - the copy goes under parent, or to the root of the world's active scene when parent is null;
//  - a component type that is not registered cannot be copied: it is left out with an error;
//  - a copy made by the creation calls of another copy nests inside it. A copy that would copy an
//    object whose copy is still being created (a template whose component copies its own template
//    at creation, say) would never end, and neither would nesting without bound: such a copy is
//    not made (null, with an error naming the template files or objects on the way), and neither
//    is one nested deeper than MAX_NESTED_COPIES.
#pragma once

#include <type_traits>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/reflect/Cloner.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"

namespace Engine {

class Template;
class Transform;

constexpr size_t MAX_NESTED_COPIES = 32;

GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr);
// The copy's root placed at a world position and rotation.
GameObject* Instantiate(const GameObject* original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);
// A copy of the template's prototype (built in the parent's world, or the current one).
GameObject* Instantiate(Template* original, Transform* parent = nullptr);
GameObject* Instantiate(Template* original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);

namespace detail {
// Copies original's object and gives the copy of each original object and component in remap.
GameObject* CopySubtree(const GameObject* original, Transform* parent, const Vector3* position,
                        const Quaternion* rotation, RemapTable& remap);
}  // namespace detail

// Copies the component's object; gives the copy's counterpart of the component.
template <class T>
requires std::is_base_of_v<Component, T> T* Instantiate(const T* original, Transform* parent = nullptr) {
    if (!original) return static_cast<T*>(nullptr);
    RemapTable remap;
    if (!detail::CopySubtree(original->GetGameObject(), parent, nullptr, nullptr, remap)) return nullptr;
    auto it = remap.find(original);
    return it == remap.end() ? nullptr : dynamic_cast<T*>(it->second);
}

template <class T>
requires std::is_base_of_v<Component, T> T* Instantiate(const T* original, const Vector3& position,
                                                        const Quaternion& rotation, Transform* parent = nullptr) {
    if (!original) return static_cast<T*>(nullptr);
    RemapTable remap;
    if (!detail::CopySubtree(original->GetGameObject(), parent, &position, &rotation, remap)) return nullptr;
    auto it = remap.find(original);
    return it == remap.end() ? nullptr : dynamic_cast<T*>(it->second);
}

}  // namespace Engine
