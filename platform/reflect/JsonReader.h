// JsonReader: the visitor that reads a type's authored fields from a JSON object. Promises:
//  - a field missing from the JSON keeps its C++ default; a member that is no field of the type is
//    warned about (file and JSON pointer) and ignored;
//  - a value of the wrong type is an error naming the file, the JSON pointer and what was expected;
//    the field keeps its value and reading goes on with the next field;
//  - object references ({"ref": "Path/To/Object"}) are not resolved while reading: they are handed
//    to the context's pending list and resolved by the loader once every object exists. Asset
//    references ({"asset": key}) and addressable keys are resolved at once through the context's
//    links;
//  - nothing the bytes contain can make it crash or throw.
//
// Field kinds and their JSON:
//   bool                      true / false
//   integers                  whole numbers in the type's range (3.0 is accepted as 3)
//   float, double             numbers (a float must be within the float range)
//   std::string               "text"
//   enums                     "Name" or a number that is a value of the enum
//   Vector2/3/4               [x, y], [x, y, z], [x, y, z, w]
//   Quaternion                [x, y, z, w] or {"euler": [x, y, z]} (degrees)
//   Color                     [r, g, b] (opaque), [r, g, b, a], "#RRGGBB" or "#RRGGBBAA"
//   Color32                   [r, g, b, a] in 0..255, or "#RRGGBB(AA)"
//   AnimationCurve, Gradient  their own formats (platform/reflect/AnimJson.h)
//   AddressableKey            "key" (must name content under the episode root)
//   AuthoredEvent             see AuthoredEvent.h
//   Ref<T>                    {"ref": "Path/To/Object", "component": "Type"}, {"asset": "key or name"}, null
//   std::vector<T>, std::array<T, N>   [ … ] (an array must have exactly N elements; in a list of
//                             numbers, flags or enums a bad element is reported and left out)
//   std::map / std::unordered_map      {"key": value, …}; keys are texts, enum names or whole numbers
//   std::unique_ptr<T>, std::shared_ptr<T>   {"type": "Name", fields…} (T itself when "type" is left
//                             out and T can be made), or null
//   records with Visit        {fields…}
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/anim/AnimationCurve.h"
#include "platform/anim/Gradient.h"
#include "platform/math/Color.h"
#include "platform/math/Color32.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/math/Vector4.h"
#include "platform/reflect/AddressableKey.h"
#include "platform/reflect/AuthoredEvent.h"
#include "platform/reflect/ContentDiagnostics.h"
#include "platform/reflect/FieldTraits.h"
#include "platform/reflect/Json.h"
#include "platform/reflect/JsonChecker.h"
#include "platform/reflect/ObjectReference.h"
#include "platform/reflect/TypeRegistry.h"

namespace Engine {

class GameObject;

// What readers and writers ask of the content around them (the asset database implements it).
class IContentLinks {
public:
    virtual ~IContentLinks() = default;
    struct AssetTarget {
        Object* asset = nullptr;     // the configuration asset or template
        GameObject* root = nullptr;  // a template's prototype root, else null
    };
    // {"asset": key or name}; null asset with error set when there is none.
    virtual AssetTarget FindAsset(std::string_view keyOrName, std::string& error) = 0;
    // Whether an addressable key names content under the episode root.
    virtual bool KeyExists(std::string_view key, std::string& error) = 0;
    // For writing: the key of an asset, or of the template whose prototype holds the object; empty
    // when it is neither.
    virtual std::string KeyOf(const Object* object) const = 0;
};

// An object reference waiting for every object of its file to exist.
struct PendingReference {
    std::string path;                     // "Root/Child"
    const TypeInfo* component = nullptr;  // "component", when given
    std::string pointer;                  // where the reference is written, for messages
    void* field = nullptr;
    ResolveOnObject resolve = nullptr;
};

struct ReadContext {
    std::string file;                           // content path of the file, for messages
    ContentDiagnostics* diagnostics = nullptr;  // required
    IContentLinks* links = nullptr;             // null: asset references and keys cannot be checked
    // Where object references go; null where none are allowed (configuration assets).
    std::vector<PendingReference>* references = nullptr;
};

class JsonReader {
public:
    // basePointer: the JSON pointer of the value being read within its file ("" for the root).
    JsonReader(ReadContext& context, std::string basePointer = "");

    ReadContext& Context() { return context_; }

    // Reads the fields of obj from json (an object). Members named by `reserved` are not fields.
    template <class T>
    void ReadObject(const Json& json, T& obj, unsigned reserved = RESERVE_NONE);

    // One field: called by T::Visit.
    template <class T>
    void operator()(const char* name, T& field) {
        if (!object_) return;
        auto it = object_->find(name);
        if (it == object_->end()) return;
        ++matched_;
        Push(name);
        Read(*it, field);
        Pop();
    }

    // Reads any supported value in place.
    template <class T>
    void Read(const Json& json, T& out);

    // Messages at the current place, through the checked reader of the file.
    void Error(std::string message);
    void Warning(std::string message);
    void Expected(std::string_view what, const Json& got);
    // The JSON pointer of the value being read.
    std::string Pointer() const;
    // Errors reported so far through the context's diagnostics.
    size_t ErrorCount() const { return context_.diagnostics ? context_.diagnostics->ErrorCount() : 0; }

    // The scope helpers the templates use (also for loaders that read their own members).
    void Push(std::string_view name) { path_.push_back({name, 0, false}); }
    void PushIndex(size_t index) { path_.push_back({{}, index, true}); }
    void Pop() { path_.pop_back(); }

private:
    struct Segment {
        std::string_view name;
        size_t index;
        bool isIndex;
    };

    bool ReadSigned(const Json& json, int64_t min, int64_t max, int64_t& out);
    bool ReadUnsigned(const Json& json, uint64_t max, uint64_t& out);
    bool ReadDouble(const Json& json, double& out);
    bool ReadFloat(const Json& json, float& out);
    bool ReadFloats(const Json& json, float* out, size_t count, const char* form);
    bool ReadEnum(const Json& json, std::type_index type, int64_t& out);
    bool ReadEnumName(std::string_view text, std::type_index type, int64_t& out);
    void ReadQuaternion(const Json& json, Quaternion& out);
    void ReadColor(const Json& json, Color& out);
    void ReadColor32(const Json& json, Color32& out);
    void ReadCurve(const Json& json, AnimationCurve& out);
    void ReadGradient(const Json& json, Gradient& out);
    void ReadKey(const Json& json, AddressableKey& out);
    void ReadEvent(const Json& json, AuthoredEvent& out);
    // A reference written as {"ref": …} or {"asset": …} (not null).
    void ReadReference(const Json& json, void* field, ResolveOnObject onObject, ResolveOnAsset onAsset);
    // The type a polymorphic value names with "type" (or the declared type), checked to be creatable.
    const TypeInfo* PolymorphicType(const Json& json, std::type_index declared);
    template <class K>
    bool ParseMapKey(std::string_view text, K& out);
    void ReportUnknownMembers(const Json& json, const std::vector<const char*>& names, unsigned reserved,
                              std::type_index type);
    size_t ReservedPresent(const Json& json, unsigned reserved) const;

    template <class P>
    void ReadPointer(const Json& json, P& out);

    JsonChecker& Checker();

    ReadContext& context_;
    std::optional<JsonChecker> checker_;
    ContentDiagnostics discarded_;  // where messages go when the context has no diagnostics
    std::string base_;
    std::vector<Segment> path_;
    const Json* object_ = nullptr;
    size_t matched_ = 0;
};

namespace detail {
struct NameCollector {
    std::vector<const char*>* names;
    template <class F>
    void operator()(const char* name, F&) {
        names->push_back(name);
    }
};
}  // namespace detail

template <class T>
void JsonReader::ReadObject(const Json& json, T& obj, unsigned reserved) {
    if (!json.is_object()) {
        Expected("an object", json);
        return;
    }
    const Json* savedObject = object_;
    const size_t savedMatched = matched_;
    object_ = &json;
    matched_ = 0;
    if constexpr (HasVisit<T>) obj.Visit(*this);
    if (matched_ + ReservedPresent(json, reserved) < json.size()) {
        std::vector<const char*> names;
        if constexpr (HasVisit<T>) {
            detail::NameCollector collector{&names};
            obj.Visit(collector);
        }
        ReportUnknownMembers(json, names, reserved, typeid(T));
    }
    object_ = savedObject;
    matched_ = savedMatched;
}

template <class K>
bool JsonReader::ParseMapKey(std::string_view text, K& out) {
    if constexpr (std::is_same_v<K, std::string>) {
        out = std::string(text);
        return true;
    } else if constexpr (std::is_enum_v<K>) {
        int64_t v = 0;
        if (!ReadEnumName(text, typeid(K), v)) return false;
        out = static_cast<K>(v);
        return true;
    } else if constexpr (std::is_integral_v<K> && !std::is_same_v<K, bool>) {
        Json number = Json::parse(text.begin(), text.end(), nullptr, false);
        if (number.is_discarded() || !number.is_number()) {
            Error("expected a key that is a whole number, got \"" + std::string(text.substr(0, 40)) + "\"");
            return false;
        }
        Read(number, out);
        return true;
    } else {
        static_assert(detail::ALWAYS_FALSE<K>, "map keys are texts, enums or integers");
    }
}

template <class P>
void JsonReader::ReadPointer(const Json& json, P& out) {
    using U = typename P::element_type;
    if (json.is_null()) {
        out.reset();
        return;
    }
    if (!json.is_object()) {
        Expected("an object (with \"type\" for a derived type) or null", json);
        return;
    }
    if (!json.contains("type") && !TypeRegistry::Instance().Find<U>()) {
        // A plain type that is not registered is made and read by its own Visit.
        if constexpr (std::is_default_constructible_v<U> && !std::is_abstract_v<U>) {
            auto made = std::make_unique<U>();
            U* raw = made.get();
            out = std::move(made);
            ReadObject(json, *raw);
        } else {
            Error("expected \"type\" naming a kind of " + TypeDisplayName(typeid(U)));
        }
        return;
    }
    const TypeInfo* info = PolymorphicType(json, typeid(U));
    if (!info) return;
    void* raw = info->create();
    U* typed = UpcastTo<U>(*info, raw);
    if (!typed || (info->type != std::type_index(typeid(U)) && !std::has_virtual_destructor_v<U>)) {
        info->destroy(raw);
        Push("type");
        Error("'" + info->name + "' is not a kind of " + TypeDisplayName(typeid(U)));
        Pop();
        return;
    }
    if constexpr (detail::IsSpecialization<P, std::shared_ptr>::value) out = std::shared_ptr<U>(typed);
    else out.reset(typed);
    info->read(raw, *this, json, RESERVE_TYPE);
}

template <class T>
void JsonReader::Read(const Json& json, T& out) {
    using D = std::remove_cv_t<T>;
    if constexpr (std::is_same_v<D, bool>) {
        if (json.is_boolean()) out = json.get<bool>();
        else Expected("true or false", json);
    } else if constexpr (std::is_integral_v<D>) {
        if constexpr (std::is_signed_v<D>) {
            int64_t v = 0;
            if (ReadSigned(json, std::numeric_limits<D>::min(), std::numeric_limits<D>::max(), v))
                out = static_cast<D>(v);
        } else {
            uint64_t v = 0;
            if (ReadUnsigned(json, std::numeric_limits<D>::max(), v)) out = static_cast<D>(v);
        }
    } else if constexpr (std::is_same_v<D, float>) {
        float v = 0;
        if (ReadFloat(json, v)) out = v;
    } else if constexpr (std::is_floating_point_v<D>) {
        double v = 0;
        if (ReadDouble(json, v)) out = static_cast<D>(v);
    } else if constexpr (std::is_same_v<D, std::string>) {
        if (json.is_string()) out = json.get_ref<const std::string&>();
        else Expected("a text", json);
    } else if constexpr (std::is_enum_v<D>) {
        int64_t v = 0;
        if (!ReadEnum(json, typeid(D), v)) return;
        using U = std::underlying_type_t<D>;
        if (std::is_signed_v<U>
                ? (v < static_cast<int64_t>(std::numeric_limits<U>::min()) ||
                   v > static_cast<int64_t>(std::numeric_limits<U>::max()))
                : (v < 0 || static_cast<uint64_t>(v) > static_cast<uint64_t>(std::numeric_limits<U>::max()))) {
            Expected("a value of " + TypeDisplayName(typeid(D)), json);
            return;
        }
        out = static_cast<D>(v);
    } else if constexpr (std::is_same_v<D, Vector2>) {
        float f[2];
        if (ReadFloats(json, f, 2, "[x, y]")) out = Vector2(f[0], f[1]);
    } else if constexpr (std::is_same_v<D, Vector3>) {
        float f[3];
        if (ReadFloats(json, f, 3, "[x, y, z]")) out = Vector3(f[0], f[1], f[2]);
    } else if constexpr (std::is_same_v<D, Vector4>) {
        float f[4];
        if (ReadFloats(json, f, 4, "[x, y, z, w]")) out = Vector4(f[0], f[1], f[2], f[3]);
    } else if constexpr (std::is_same_v<D, Quaternion>) {
        ReadQuaternion(json, out);
    } else if constexpr (std::is_same_v<D, Color>) {
        ReadColor(json, out);
    } else if constexpr (std::is_same_v<D, Color32>) {
        ReadColor32(json, out);
    } else if constexpr (std::is_same_v<D, AnimationCurve>) {
        ReadCurve(json, out);
    } else if constexpr (std::is_same_v<D, Gradient>) {
        ReadGradient(json, out);
    } else if constexpr (std::is_same_v<D, AddressableKey>) {
        ReadKey(json, out);
    } else if constexpr (std::is_same_v<D, AuthoredEvent>) {
        ReadEvent(json, out);
    } else if constexpr (IsRef<D>) {
        using U = typename detail::RefTarget<D>::type;
        if (json.is_null()) out = nullptr;
        else ReadReference(json, &out, &detail::ResolveRefOnObject<U>, &detail::ResolveRefOnAsset<U>);
    } else if constexpr (detail::IsSpecialization<D, std::vector>::value) {
        if (!json.is_array()) {
            Expected("a list", json);
            return;
        }
        out.clear();
        using E = typename D::value_type;
        if constexpr (std::is_arithmetic_v<E> || std::is_enum_v<E>) {
            // A bad number or name is reported and left out: a default-made stand-in would be a
            // value nobody wrote (a 0 where the author wrote 300 into a list of bytes, say).
            out.reserve(json.size());
            for (size_t i = 0; i < json.size(); ++i) {
                PushIndex(i);
                const size_t errorsBefore = ErrorCount();
                E value{};
                Read(json[i], value);
                if (ErrorCount() == errorsBefore) out.push_back(value);
                Pop();
            }
        } else {
            out.resize(json.size());
            for (size_t i = 0; i < json.size(); ++i) {
                PushIndex(i);
                Read(json[i], out[i]);
                Pop();
            }
        }
    } else if constexpr (detail::IsStdArray<D>::value) {
        if (!json.is_array() || json.size() != out.size()) {
            Expected("a list of " + std::to_string(out.size()) + " values", json);
            return;
        }
        for (size_t i = 0; i < out.size(); ++i) {
            PushIndex(i);
            Read(json[i], out[i]);
            Pop();
        }
    } else if constexpr (detail::IS_MAP<D>) {
        if (!json.is_object()) {
            Expected("an object of keys and values", json);
            return;
        }
        out.clear();
        for (auto it = json.begin(); it != json.end(); ++it) {
            Push(it.key());
            typename D::key_type key{};
            if (ParseMapKey(it.key(), key)) Read(it.value(), out[key]);
            Pop();
        }
    } else if constexpr (detail::IsSpecialization<D, std::unique_ptr>::value ||
                         detail::IsSpecialization<D, std::shared_ptr>::value) {
        ReadPointer(json, out);
    } else if constexpr (HasVisit<D>) {
        ReadObject(json, out);
    } else if constexpr (std::is_pointer_v<D>) {
        static_assert(detail::ALWAYS_FALSE<D>, "raw pointers are not authored fields: use Engine::Ref<T>");
    } else {
        static_assert(detail::ALWAYS_FALSE<D>,
                      "this field type cannot be read from content (see the list in platform/reflect/JsonReader.h)");
    }
}

}  // namespace Engine
