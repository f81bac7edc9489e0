// JsonWriter: the visitor that writes a type's authored fields as JSON, in the form JsonReader reads
// (so what it writes reads back to the same values), with members in the order of the type's Visit.
// Used for inspection and for round trips. Floats are written as the shortest decimal that reads
// back as the same float. References are written as {"ref": "Path/To/Object"} (with "component" when
// the target is a component other than the transform), or {"asset": key} for assets and for
// objects of a template's prototype; a missing target as null.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Color32.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/math/Vector4.h"
#include "platform/reflect/AddressableKey.h"
#include "platform/reflect/AnimJson.h"
#include "platform/reflect/AuthoredEvent.h"
#include "platform/reflect/FieldTraits.h"
#include "platform/reflect/Json.h"
#include "platform/reflect/JsonReader.h"
#include "platform/reflect/TypeRegistry.h"

namespace Engine {

class GameObject;

class JsonWriter {
public:
    // links: how to name assets and template objects (null: they are written as null).
    explicit JsonWriter(const IContentLinks* links = nullptr) : links_(links) {}

    // Adds the fields of obj to out (an object).
    template <class T>
    void WriteFields(const T& obj, Json& out) {
        if constexpr (HasVisit<T>) {
            Json* saved = out_;
            out_ = &out;
            const_cast<T&>(obj).Visit(*this);
            out_ = saved;
        }
    }

    // One field: called by T::Visit.
    template <class T>
    void operator()(const char* name, const T& field) {
        if (out_) (*out_)[name] = Write(field);
    }

    template <class T>
    Json Write(const T& value);

    // The reference form of an engine object (see the top).
    Json WriteReference(const Object* target) const;
    // "Root/Child" from the object's root.
    static std::string PathOf(const GameObject* object);

private:
    Json WriteEnum(int64_t value, std::type_index type) const;
    Json WriteEvent(const AuthoredEvent& event) const;
    template <class K>
    std::string MapKey(const K& key) const;
    template <class P>
    Json WritePointer(const P& pointer);

    const IContentLinks* links_;
    Json* out_ = nullptr;
};

template <class K>
std::string JsonWriter::MapKey(const K& key) const {
    if constexpr (std::is_same_v<K, std::string>) {
        return key;
    } else if constexpr (std::is_enum_v<K>) {
        Json j = WriteEnum(static_cast<int64_t>(key), typeid(K));
        return j.is_string() ? j.get<std::string>() : j.dump();
    } else {
        return std::to_string(key);
    }
}

template <class P>
Json JsonWriter::WritePointer(const P& pointer) {
    using U = typename P::element_type;
    if (!pointer) return nullptr;
    const TypeInfo* info = nullptr;
    const void* most = pointer.get();
    if constexpr (std::is_polymorphic_v<U>) {
        info = TypeRegistry::Instance().Find(std::type_index(typeid(*pointer)));
        most = dynamic_cast<const void*>(pointer.get());
    } else {
        info = TypeRegistry::Instance().Find<U>();
    }
    Json out = Json::object();
    if (!info) {
        if constexpr (!std::is_polymorphic_v<U>) {
            WriteFields(*pointer, out);
        } else {
            out["type"] = TypeDisplayName(typeid(*pointer));
        }
        return out;
    }
    out["type"] = info->name;
    info->write(most, *this, out);
    return out;
}

template <class T>
Json JsonWriter::Write(const T& value) {
    using D = std::remove_cv_t<T>;
    if constexpr (std::is_same_v<D, bool> || std::is_same_v<D, std::string>) {
        return value;
    } else if constexpr (std::is_integral_v<D>) {
        return value;
    } else if constexpr (std::is_same_v<D, float>) {
        return FloatToJson(value);
    } else if constexpr (std::is_floating_point_v<D>) {
        return static_cast<double>(value);
    } else if constexpr (std::is_enum_v<D>) {
        return WriteEnum(static_cast<int64_t>(value), typeid(D));
    } else if constexpr (std::is_same_v<D, Vector2>) {
        return Json::array({FloatToJson(value.x), FloatToJson(value.y)});
    } else if constexpr (std::is_same_v<D, Vector3>) {
        return Json::array({FloatToJson(value.x), FloatToJson(value.y), FloatToJson(value.z)});
    } else if constexpr (std::is_same_v<D, Vector4> || std::is_same_v<D, Quaternion>) {
        return Json::array({FloatToJson(value.x), FloatToJson(value.y), FloatToJson(value.z), FloatToJson(value.w)});
    } else if constexpr (std::is_same_v<D, Color>) {
        return Json::array({FloatToJson(value.r), FloatToJson(value.g), FloatToJson(value.b), FloatToJson(value.a)});
    } else if constexpr (std::is_same_v<D, Color32>) {
        return Json::array({value.r, value.g, value.b, value.a});
    } else if constexpr (std::is_same_v<D, AnimationCurve> || std::is_same_v<D, Gradient>) {
        return ToJson(value);
    } else if constexpr (std::is_same_v<D, AddressableKey>) {
        return value.key;
    } else if constexpr (std::is_same_v<D, AuthoredEvent>) {
        return WriteEvent(value);
    } else if constexpr (IsRef<D>) {
        using U = typename detail::RefTarget<D>::type;
        const U* target = value.Get();
        if constexpr (std::is_base_of_v<Object, U>) return WriteReference(target);
        else return WriteReference(dynamic_cast<const Object*>(target));
    } else if constexpr (detail::IsSpecialization<D, std::vector>::value || detail::IsStdArray<D>::value) {
        Json out = Json::array();
        for (const auto& e : value) {
            if constexpr (std::is_same_v<D, std::vector<bool>>) out.push_back(static_cast<bool>(e));
            else out.push_back(Write(e));
        }
        return out;
    } else if constexpr (detail::IS_MAP<D>) {
        Json out = Json::object();
        for (const auto& [k, v] : value) out[MapKey(k)] = Write(v);
        return out;
    } else if constexpr (detail::IsSpecialization<D, std::unique_ptr>::value ||
                         detail::IsSpecialization<D, std::shared_ptr>::value) {
        return WritePointer(value);
    } else if constexpr (HasVisit<D>) {
        Json out = Json::object();
        WriteFields(value, out);
        return out;
    } else {
        static_assert(detail::ALWAYS_FALSE<D>, "this field type cannot be written (see platform/reflect/JsonReader.h)");
    }
}

}  // namespace Engine
