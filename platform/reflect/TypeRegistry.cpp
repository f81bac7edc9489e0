/*
 * Keeps the process-wide tables of types, enums and methods, and answers lookups by name or by C++
 * type. Static initialisers fill it through Add, AddEnum and AddMethod; in a clash the first
 * registration stays and a message is stored, which ReportProblemsOnce logs later. Lookups return
 * pointers into the registry's own storage, or null when nothing matches. Method lookup joins a
 * type's own list with the one filed under Component.
 */
#include "platform/reflect/TypeRegistry.h"

#include <cxxabi.h>

#include <atomic>
#include <cstdlib>
#include <memory>

#include <fmt/format.h>

#include "platform/base/Log.h"
#include "platform/reflect/AuthoredEvent.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace Engine {

namespace {

template <class T>
Object* AsObject(void* p) {
    return static_cast<T*>(p);
}
template <class T>
bool IsA(const Object* o) {
    return dynamic_cast<const T*>(o) != nullptr;
}

std::string Demangle(const char* mangled) {
    int status = 0;
    // __cxa_demangle allocates its result with malloc, hence std::free as the deleter. If it
    // fails, the mangled name is returned.
    std::unique_ptr<char, void (*)(void*)> out(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return status == 0 && out ? std::string(out.get()) : std::string(mangled);
}

}  // namespace

// ---------------------------------------------------------------- enums

const EnumEntry* EnumInfo::FindName(std::string_view n) const {
    for (const EnumEntry& e : entries)
        if (e.name == n) return &e;
    return nullptr;
}

// With aliases the first listed entry wins; null means that no entry has the value.
const std::string* EnumInfo::NameOf(int64_t value) const {
    for (const EnumEntry& e : entries)
        if (e.value == value) return &e.name;
    return nullptr;
}

std::string EnumInfo::NameList() const {
    std::string out;
    for (const EnumEntry& e : entries) {
        if (!out.empty()) out += ", ";
        out += e.name;
    }
    return out;
}

// ---------------------------------------------------------------- types

const MethodInfo* TypeInfo::FindMethod(std::string_view method) const {
    const TypeRegistry& r = TypeRegistry::Instance();
    // A type's own methods come first, so a component that registers its own "SetEnabled" hides
    // the built-in one.
    if (const auto* own = r.Methods(type))
        for (const MethodInfo& m : *own)
            if (m.name == method) return &m;
    if (kind == TypeKind::Component)
        if (const auto* common = r.Methods(typeid(Component)))
            for (const MethodInfo& m : *common)
                if (m.name == method) return &m;
    return nullptr;
}

std::string TypeInfo::MethodList() const {
    std::string out;
    auto add = [&](const std::vector<MethodInfo>* list) {
        if (!list) return;
        for (const MethodInfo& m : *list) {
            if (!out.empty()) out += ", ";
            out += m.name;
        }
    };
    const TypeRegistry& r = TypeRegistry::Instance();
    add(r.Methods(type));
    if (kind == TypeKind::Component) add(r.Methods(typeid(Component)));
    // Meant for messages, so an empty list reads "none" instead of leaving a gap.
    return out.empty() ? std::string("none") : out;
}

// A local static is built on first use, so registrations from any source file find it ready
// whatever the order of static initialisation.
TypeRegistry& TypeRegistry::Instance() {
    static TypeRegistry registry;
    return registry;
}

// Runs while Instance() is still initialising its static, so nothing here may call Instance()
// again. AddMethod does so, through TypeDisplayName, when it reports a duplicate; the built-in
// methods must therefore differ in owner or name.
TypeRegistry::TypeRegistry() {
    // The engine's own names: objects and transforms are named by references and authored events
    // but never made from a "type".
    TypeInfo go;
    go.name = go.cppName = "GameObject";
    // PickOn<Object> treats a Builtin type as meaning the object itself, not one of its
    // components.
    go.kind = TypeKind::Builtin;
    go.type = typeid(GameObject);
    go.polymorphic = true;
    go.asObject = &AsObject<GameObject>;
    go.isInstance = &IsA<GameObject>;
    Add(std::move(go));

    TypeInfo tr;
    tr.name = tr.cppName = "Transform";
    // Being of kind Component lets a reference name "Transform" in "component", and gives it
    // SetEnabled through FindMethod.
    tr.kind = TypeKind::Component;
    tr.type = typeid(Transform);
    tr.polymorphic = true;
    tr.asObject = &AsObject<Transform>;
    tr.isInstance = &IsA<Transform>;
    Add(std::move(tr));

    // Built-in methods: every object can be shown or hidden, every component enabled or disabled.
    MethodInfo setActive;
    setActive.name = "SetActive";
    setActive.owner = typeid(GameObject);
    setActive.argument = ArgumentKind::Bool;
    setActive.invoke = [](Object* target, const AuthoredArgument& a) {
        auto* g = dynamic_cast<GameObject*>(target);
        if (!g) return false;
        g->SetActive(a.boolValue);
        return true;
    };
    AddMethod(std::move(setActive));

    MethodInfo setEnabled;
    setEnabled.name = "SetEnabled";
    // Filed once under Component; FindMethod and MethodList add that list for types of kind
    // Component.
    setEnabled.owner = typeid(Component);
    setEnabled.argument = ArgumentKind::Bool;
    setEnabled.invoke = [](Object* target, const AuthoredArgument& a) {
        auto* c = dynamic_cast<Component*>(target);
        if (!c) return false;
        c->SetEnabled(a.boolValue);
        return true;
    };
    AddMethod(std::move(setEnabled));
}

// Returns the stored entry, or the earlier one in a clash. After a clash of names that entry
// describes a different C++ type from the one passed in.
const TypeInfo* TypeRegistry::Add(TypeInfo info) {
    if (auto it = byType_.find(info.type); it != byType_.end()) {
        problems_.push_back(fmt::format("the type {0} is registered twice (as '{1}' and '{2}'); the second is ignored",
                                        info.cppName, it->second->name, info.name));
        return it->second;
    }
    if (auto it = byName_.find(info.name); it != byName_.end()) {
        problems_.push_back(fmt::format("the name '{0}' is registered for both {1} and {2}; {2} is ignored", info.name,
                                        it->second->cppName, info.cppName));
        return it->second;
    }
    types_.push_back(std::move(info));
    // Both maps hold this address, so an entry must not move or be removed once stored.
    const TypeInfo* stored = &types_.back();
    byName_.emplace(stored->name, stored);
    byType_.emplace(stored->type, stored);
    return stored;
}

void TypeRegistry::AddEnum(EnumInfo info) {
    if (enums_.count(info.type)) {
        problems_.push_back(fmt::format("the enum '{0}' is registered twice; the second is ignored", info.name));
        return;
    }
    // Compares each pair of entries once. A repeated name is recorded but the enum is still added,
    // and FindName then finds the first. Repeated values are allowed, as aliases need them.
    for (size_t i = 0; i < info.entries.size(); ++i)
        for (size_t j = 0; j < i; ++j)
            if (info.entries[i].name == info.entries[j].name)
                problems_.push_back(
                    fmt::format("the enum '{0}' lists the name '{1}' twice", info.name, info.entries[i].name));
    enums_.emplace(info.type, std::move(info));
}

void TypeRegistry::AddMethod(MethodInfo info) {
    // Creates the list on first use; the owner itself need not be registered yet.
    auto& list = methods_[info.owner];
    for (const MethodInfo& m : list)
        if (m.name == info.name) {
            problems_.push_back(fmt::format("the method '{0}' of {1} is registered twice; the second is ignored",
                                            info.name, TypeDisplayName(info.owner)));
            return;
        }
    list.push_back(std::move(info));
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

// Looks up the dynamic type exactly: an unregistered subclass gives null even if its base is
// registered.
const TypeInfo* TypeRegistry::FindFor(const Object* object) const {
    return object ? Find(std::type_index(typeid(*object))) : nullptr;
}

const EnumInfo* TypeRegistry::FindEnum(std::type_index type) const {
    auto it = enums_.find(type);
    return it == enums_.end() ? nullptr : &it->second;
}

// Adding another method for this owner may reallocate the vector, so pointers to its elements
// should not be kept while registration is still going on.
const std::vector<MethodInfo>* TypeRegistry::Methods(std::type_index owner) const {
    auto it = methods_.find(owner);
    return it == methods_.end() ? nullptr : &it->second;
}

std::vector<const TypeInfo*> TypeRegistry::All() const {
    std::vector<const TypeInfo*> out;
    out.reserve(types_.size());
    for (const TypeInfo& t : types_) out.push_back(&t);
    return out;
}

void TypeRegistry::ReportProblemsOnce() const {
    static std::atomic<bool> reported{false};
    // exchange returns the previous value, so one caller gets past this line even with several
    // threads. Problems recorded after that call are not logged, so call it once registration is
    // complete.
    if (reported.exchange(true)) return;
    for (const std::string& p : problems_) Log::Write(LogLevel::Error, "Type registry: " + p);
}

// Prefers the name content uses, for types and then enums, and falls back to the demangled C++
// name.
std::string TypeDisplayName(std::type_index type) {
    if (const TypeInfo* t = TypeRegistry::Instance().Find(type)) return t->name;
    if (const EnumInfo* e = TypeRegistry::Instance().FindEnum(type)) return e->name;
    return Demangle(type.name());
}

std::string UnqualifiedName(std::string_view cppName) {
    // Registration macros stringize what was written, which may carry spaces ("Velmora :: Drum").
    std::string compact;
    for (char c : cppName)
        if (c != ' ') compact += c;
    // "Velmora::Drum" has its last "::" at 7, so the name starts at 9 and is "Drum". Without "::"
    // the whole text is the name.
    const size_t at = compact.rfind("::");
    return at == std::string::npos ? compact : compact.substr(at + 2);
}

}  // namespace Engine
