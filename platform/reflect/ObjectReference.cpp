/*
 * Holds the parts of reference resolution that do not depend on the target type: two searches over
 * an object's components, and the wording of errors. Both searches return the first match in the
 * order GetComponents gives, or set error and return null. Their messages name the object through
 * DescribeObject, which takes null as well.
 */
#include "platform/reflect/ObjectReference.h"

#include <fmt/format.h>

#include "platform/reflect/JsonWriter.h"

namespace Engine::detail {

std::string DescribeObject(const Object* object) {
    if (!object) return "nothing";
    if (auto* go = dynamic_cast<const GameObject*>(object)) return "the object '" + JsonWriter::PathOf(go) + "'";
    if (auto* c = dynamic_cast<const Component*>(object)) {
        // FindFor goes by the exact dynamic type, so an unregistered subclass of a registered
        // component is shown by its C++ name.
        const TypeInfo* t = TypeRegistry::Instance().FindFor(c);
        return fmt::format("the component {0} of '{1}'", t ? t->name : TypeDisplayName(typeid(*c)),
                           JsonWriter::PathOf(c->GetGameObject()));
    }
    const TypeInfo* t = TypeRegistry::Instance().FindFor(object);
    const std::string type = t ? t->name : TypeDisplayName(typeid(*object));
    if (auto* asset = dynamic_cast<const Asset*>(object))
        return fmt::format("the asset '{0}' ({1})", asset->GetKey().empty() ? asset->GetName() : asset->GetKey(), type);
    return fmt::format("the {0} '{1}'", type, object->GetName());
}

Component* FindNamedComponent(GameObject* go, const TypeInfo& named, std::string& error) {
    // isInstance is called below without another check, and a TypeInfo may lack it: MakeTypeInfo
    // sets it just for types deriving Object.
    if (named.kind != TypeKind::Component || !named.isInstance) {
        error = fmt::format("'{0}' is not a component type", named.name);
        return nullptr;
    }
    for (Component* c : go->GetComponents<Component>())
        if (named.isInstance(c)) return c;
    error = fmt::format("{0} has no component {1}", DescribeObject(go), named.name);
    return nullptr;
}

Component* FindComponentWhere(GameObject* go, bool (*isWanted)(Component*), const std::string& wantedName,
                              std::string& error) {
    for (Component* c : go->GetComponents<Component>())
        if (isWanted(c)) return c;
    error = fmt::format("{0} has no component that is a {1}", DescribeObject(go), wantedName);
    return nullptr;
}

void SetNotAKindError(std::string& error, const Object* found, const std::string& wantedName) {
    error = fmt::format("{0} is not a {1}", DescribeObject(found), wantedName);
}

}  // namespace Engine::detail
