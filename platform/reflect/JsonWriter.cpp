/*
 * Turns object references, enum values and authored events into JSON forms that JsonReader
 * describes. WriteEvent builds one entry per usable call and hands enum and object arguments to
 * WriteEnum and WriteReference, while object targets are spelled as paths by PathOf. What cannot
 * be expressed becomes null or a plain number, so writing goes on without reporting an error.
 */
#include "platform/reflect/JsonWriter.h"

#include <vector>

#include "platform/assets/Asset.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace Engine {

std::string JsonWriter::PathOf(const GameObject* object) {
    if (!object) return {};
    std::vector<const std::string*> names;
    for (const Transform* t = object->GetTransform(); t; t = t->Parent())
        names.push_back(&t->GetGameObject()->GetName());
    std::string out;
    // Names were gathered from the object up to its root, so they are joined backwards: {"Child",
    // "Root"} gives "Root/" at i = 1, then "Child" at i = 0 with no trailing slash.
    for (size_t i = names.size(); i-- > 0;) {
        out += *names[i];
        if (i) out += '/';
    }
    return out;
}

Json JsonWriter::WriteReference(const Object* target) const {
    if (!target) return nullptr;
    if (auto* asset = dynamic_cast<const Asset*>(target)) {
        if (asset->GetKey().empty()) return nullptr;
        return Json{{"asset", asset->GetKey()}};
    }
    const auto* component = dynamic_cast<const Component*>(target);
    const GameObject* go = component ? component->GetGameObject() : dynamic_cast<const GameObject*>(target);
    if (!go) return nullptr;
    Json out = Json::object();
    // A key from the links wins over a path; without links, every scene object is written as
    // "ref".
    const std::string key = links_ ? links_->KeyOf(target) : std::string();
    if (!key.empty()) out["asset"] = key;
    else out["ref"] = PathOf(go);
    // A Transform is written as its object alone, and a component whose type is not registered
    // also loses its "component" member.
    if (component && !dynamic_cast<const Transform*>(component))
        if (const TypeInfo* t = TypeRegistry::Instance().FindFor(component)) out["component"] = t->name;
    return out;
}

Json JsonWriter::WriteEnum(int64_t value, std::type_index type) const {
    if (const EnumInfo* info = TypeRegistry::Instance().FindEnum(type))
        if (const std::string* name = info->NameOf(value)) return *name;
    // An unregistered enum or a value without a name falls back to its number, which the reader
    // accepts too.
    return value;
}

Json JsonWriter::WriteEvent(const AuthoredEvent& event) const {
    Json out = Json::array();
    for (const AuthoredCall& call : event.Calls()) {
        // Both pointers are dereferenced below, so an incomplete call is left out and the list can
        // be shorter than Calls().
        if (!call.method || !call.type) continue;
        Json c = Json::object();
        const Object* target = call.target.Get();
        const auto* component = dynamic_cast<const Component*>(target);
        const GameObject* go = component ? component->GetGameObject() : dynamic_cast<const GameObject*>(target);
        // A call without a target object is still written, with a null target.
        c["target"] = go ? Json{{"ref", PathOf(go)}} : Json(nullptr);
        c["component"] = call.type->name;
        c["method"] = call.method->name;
        const AuthoredArgument& a = call.argument;
        switch (call.method->argument) {
            case ArgumentKind::None:
                break;
            case ArgumentKind::Bool:
                c["argument"] = a.boolValue;
                break;
            case ArgumentKind::Int:
                c["argument"] = a.intValue;
                break;
            case ArgumentKind::Float:
                c["argument"] = FloatToJson(a.floatValue);
                break;
            case ArgumentKind::String:
                c["argument"] = a.stringValue;
                break;
            case ArgumentKind::Enum:
                // Enum arguments share intValue with plain integers; argumentType selects the
                // names.
                c["argument"] = WriteEnum(a.intValue, call.method->argumentType);
                break;
            case ArgumentKind::Object:
                c["argument"] = WriteReference(a.objectValue.Get());
                break;
        }
        out.push_back(std::move(c));
    }
    return out;
}

}  // namespace Engine
