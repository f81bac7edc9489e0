// TypeRegistry: every type that content can name, by its registered name (the unqualified class
// name unless given explicitly) and by its C++ type, with what reading, writing, cloning and
// creating it takes; the names and values of enums; and the methods authored events may call.
// Promises:
//  - registration happens in static initialisers (see Registry.h for the macros) and is finished
//    before main; afterwards the registry is only read, so lookups are safe from any thread;
//  - a name registered twice keeps its first type; the clash is kept in Problems() and logged by
//    the first load (the log may not be ready while static initialisers run);
//  - methods are kept per C++ type, so a method may be registered before or after its type.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "platform/reflect/Json.h"
#include "platform/scene/Component.h"

namespace Engine {

class Object;
class GameObject;
class JsonReader;
class JsonWriter;
class Cloner;
struct AuthoredArgument;
struct TypeInfo;

enum class TypeKind {
    Component,  // attached to objects in scenes and templates
    Asset,      // a configuration asset file (derives Engine::Asset)
    Record,     // a plain serialisable struct or class, also polymorphic ones made by "type"
    Builtin,    // GameObject: named by references and authored events, never made from content
};

// Members of a JSON object that are not fields of the object's type.
enum ReservedKeys : unsigned {
    RESERVE_NONE = 0,
    RESERVE_TYPE = 1,     // "type"
    RESERVE_ENABLED = 2,  // "enabled" (components)
    RESERVE_TREE = 4,     // "components" and "children" (objects of scenes and templates)
};

// What a reference written in content resolves to on an object: the object itself, its transform,
// or one of its components (the named one, or else the first one of the reference's type). Stores
// it into the field and returns true, or sets error.
using ResolveOnObject = bool (*)(void* field, GameObject* target, const TypeInfo* component, std::string& error);
// The same for an asset reference: asset is the asset; root is the prototype's root object when the
// asset is a template (components are then picked on it), else null.
using ResolveOnAsset = bool (*)(void* field, Object* asset, GameObject* root, const TypeInfo* component,
                                std::string& error);

enum class ArgumentKind { None, Bool, Int, Float, String, Enum, Object };

struct MethodInfo {
    std::string name;
    std::type_index owner = typeid(void);
    ArgumentKind argument = ArgumentKind::None;
    std::type_index argumentType = typeid(void);  // the enum, or the referenced type
    // For object arguments: stores the picked target into an AuthoredArgument (the field).
    ResolveOnObject resolveObject = nullptr;
    ResolveOnAsset resolveAsset = nullptr;
    // Calls the method on target (an object of the owner type); false when target is not one.
    std::function<bool(Object* target, const AuthoredArgument& argument)> invoke;
};

struct EnumEntry {
    std::string name;
    int64_t value = 0;
};

struct EnumInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::vector<EnumEntry> entries;  // in registration order; the first name of a value is its own

    const EnumEntry* FindName(std::string_view name) const;
    // The first name registered for the value, or null.
    const std::string* NameOf(int64_t value) const;
    // "A, B, C" for messages.
    std::string NameList() const;
};

struct TypeInfo {
    std::string name;     // registered name, used in content files
    std::string cppName;  // as written at registration
    TypeKind kind = TypeKind::Record;
    std::type_index type = typeid(void);
    bool polymorphic = false;

    // new T (as T*), or null when T cannot be made (abstract, or no default constructor).
    void* (*create)() = nullptr;
    void (*destroy)(void*) = nullptr;
    // The fields of T, through its Visit (none when it has none).
    void (*read)(void* object, JsonReader& reader, const Json& json, unsigned reserved) = nullptr;
    void (*write)(const void* object, JsonWriter& writer, Json& out) = nullptr;
    void (*clone)(void* destination, const void* source, Cloner& cloner) = nullptr;
    // Throws the T* so that a caller can catch it as any unambiguous public base of T.
    void (*throwPointer)(void*) = nullptr;
    // Engine objects only (components, assets, GameObject):
    Object* (*asObject)(void*) = nullptr;
    bool (*isInstance)(const Object*) = nullptr;  // the object is a T (or derives from T)
    // Components only: which per-frame calls the type has.
    Component::Callbacks callbacks;

    bool CanCreate() const { return create != nullptr; }
    // A method registered for T, else one of the built-in methods of every component or object.
    const MethodInfo* FindMethod(std::string_view method) const;
    // "Play, Stop" for messages.
    std::string MethodList() const;
};

class TypeRegistry {
public:
    static TypeRegistry& Instance();

    const TypeInfo* Find(std::string_view name) const;
    const TypeInfo* Find(std::type_index type) const;
    template <class T>
    const TypeInfo* Find() const {
        return Find(std::type_index(typeid(T)));
    }
    // The registered type of an engine object's dynamic type, or null.
    const TypeInfo* FindFor(const Object* object) const;
    const EnumInfo* FindEnum(std::type_index type) const;
    const std::vector<MethodInfo>* Methods(std::type_index owner) const;

    // Registered types in registration order.
    std::vector<const TypeInfo*> All() const;
    // Name clashes and other registration mistakes, as messages.
    const std::vector<std::string>& Problems() const { return problems_; }
    // Logs the problems, the first time only (loaders call it on the main thread).
    void ReportProblemsOnce() const;

    // Used by the registration functions (static initialisers only).
    const TypeInfo* Add(TypeInfo info);
    void AddEnum(EnumInfo info);
    void AddMethod(MethodInfo info);

private:
    TypeRegistry();

    std::deque<TypeInfo> types_;
    std::unordered_map<std::string, const TypeInfo*> byName_;
    std::unordered_map<std::type_index, const TypeInfo*> byType_;
    std::unordered_map<std::type_index, EnumInfo> enums_;
    std::unordered_map<std::type_index, std::vector<MethodInfo>> methods_;
    std::vector<std::string> problems_;
};

// "Drum" for a registered type, else the demangled C++ name ("Velmora::Drum").
std::string TypeDisplayName(std::type_index type);
// "Velmora::Interactivity::Drum" -> "Drum".
std::string UnqualifiedName(std::string_view cppName);

// Upcasts a T* made through info.create to B*, where B is T or one of its public bases; null when
// B is not a base of T.
template <class B>
B* UpcastTo(const TypeInfo& info, void* object) {
    if (!object) return nullptr;
    if (info.type == std::type_index(typeid(B))) return static_cast<B*>(object);
    if (!info.throwPointer) return nullptr;
    // The B within a T (a whole T: info.create made it) is at the same place in every T, so the
    // throw that finds it (microseconds, and a timeline makes one cast per track and clip) is
    // made once per type and thread.
    constexpr std::ptrdiff_t NOT_A_BASE = PTRDIFF_MIN;
    thread_local std::unordered_map<const TypeInfo*, std::ptrdiff_t> offsets;
    if (auto it = offsets.find(&info); it != offsets.end())
        return it->second == NOT_A_BASE ? nullptr : reinterpret_cast<B*>(static_cast<char*>(object) + it->second);
    B* found = nullptr;
    try {
        info.throwPointer(object);
    } catch (B* base) {
        found = base;
    } catch (...) {
    }
    offsets.emplace(&info, found ? reinterpret_cast<char*>(found) - static_cast<char*>(object) : NOT_A_BASE);
    return found;
}

}  // namespace Engine
