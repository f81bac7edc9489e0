// Registration of the types content can name. Put the macros in the type's .cpp file, at namespace
// scope (every source is compiled into an object library, so no registration is dropped):
//
//   VELMORA_COMPONENT(Type)             a Component: made by name in scenes and templates
//   VELMORA_ASSET(Type)                 a configuration asset (derives Engine::Asset)
//   VELMORA_RECORD(Type)                a plain serialisable struct or class; registering it lets
//                                       polymorphic fields make it by "type"
//   VELMORA_METHOD(Type, Method)        a method authored events may call: void() or void(Arg) with
//                                       Arg bool, an integer, float, std::string, an enum, or an
//                                       object reference (T* or Ref<T>)
//   VELMORA_ENUM(Type, (A, B, C))       an enum by its enumerators: values come from the enum, so
//                                       explicit values and aliases (two enumerators with one value)
//                                       work; the first name of a value is the one written
//   VELMORA_ENUM_ENTRIES(Type, {"A", 0}, {"Alias", 0}, {"B", 3})   names and values given directly
//
// The registered name is the unqualified class name ("Velmora::Drum" registers "Drum"); the
// _NAMED forms give it explicitly: VELMORA_COMPONENT_NAMED(Type, "Name"), VELMORA_ASSET_NAMED,
// VELMORA_RECORD_NAMED, VELMORA_ENUM_NAMED(Type, "Name", (A, B)).
//
// A type lists its authored fields with one member template, base class first:
//   template <class V> void Visit(V& v) { Base::Visit(v); v("speed", speed); v("target", target); }
// A type without Visit (Component itself) has no fields; a Visit inherited from a base is used.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>

#include "platform/reflect/AuthoredEvent.h"
#include "platform/reflect/Cloner.h"
#include "platform/reflect/JsonReader.h"
#include "platform/reflect/JsonWriter.h"
#include "platform/reflect/ObjectReference.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Component.h"

namespace Engine {
class Asset;
}

namespace Engine::Reflect {

// The thunks below let the registry handle a T through void*. That pointer must be the address of
// the T itself, as returned here, because the other thunks cast it straight back with static_cast.
// The caller owns the new object and frees it through DestroyThunk of the same T.
template <class T>
void* CreateThunk() {
    return new T();
}
template <class T>
void DestroyThunk(void* p) {
    delete static_cast<T*>(p);
}
template <class T>
void ReadThunk(void* object, JsonReader& reader, const Json& json, unsigned reserved) {
    reader.ReadObject(json, *static_cast<T*>(object), reserved);
}
// JsonWriter::WritePointer reaches this through info->write. It first turns its base pointer into
// the address of the most derived object, which is what the cast from void* needs when a base does
// not sit at offset zero.
template <class T>
void WriteThunk(const void* object, JsonWriter& writer, Json& out) {
    writer.WriteFields(*static_cast<const T*>(object), out);
}
template <class T>
void CloneThunk(void* destination, const void* source, Cloner& cloner) {
    cloner.CopyFields(*static_cast<T*>(destination), *static_cast<const T*>(source));
}
// Throwing a T* lets a catch clause for a pointer to a public base receive a correctly adjusted
// pointer, so the code that catches it need not know T. The throw does not delete the object.
template <class T>
void ThrowThunk(void* p) {
    throw static_cast<T*>(p);
}
// The compiler adjusts the address from T to its Object base here. Casting the void* directly to
// Object* would be wrong for a T whose Object base is not at its start.
template <class T>
Object* AsObjectThunk(void* p) {
    return static_cast<T*>(p);
}
// True for T and for classes derived from it, and false for null.
template <class T>
bool IsInstanceThunk(const Object* o) {
    return dynamic_cast<const T*>(o) != nullptr;
}

// Fills in what all three kinds of type share. Callers add to the result what is special to their
// kind, as RegisterComponent does with callbacks.
template <class T>
TypeInfo MakeTypeInfo(TypeKind kind, const char* explicitName, const char* cppName) {
    TypeInfo info;
    info.cppName = cppName;
    info.name = explicitName ? std::string(explicitName) : UnqualifiedName(cppName);
    info.kind = kind;
    info.type = typeid(T);
    info.polymorphic = std::is_polymorphic_v<T>;
    // The test must be made at compile time, since `new T()` would not compile for an abstract
    // class or one without a default constructor. Such a type is still registered, but without
    // create.
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
        info.create = &CreateThunk<T>;
    }
    info.destroy = &DestroyThunk<T>;
    info.read = &ReadThunk<T>;
    info.write = &WriteThunk<T>;
    info.clone = &CloneThunk<T>;
    info.throwPointer = &ThrowThunk<T>;
    // A record need not derive Object, so these two are left unset for it and users must check
    // them before calling.
    if constexpr (std::is_base_of_v<Object, T>) {
        info.asObject = &AsObjectThunk<T>;
        info.isInstance = &IsInstanceThunk<T>;
    }
    return info;
}

// Runs while a static bool is being initialised. The result exists just to give that variable a
// value: it is true even when the registry ignores the type as a duplicate, which is recorded in
// the registry's problems instead.
template <class T>
bool RegisterComponent(const char* explicitName, const char* cppName) {
    static_assert(std::is_base_of_v<Component, T>, "VELMORA_COMPONENT needs a class deriving Engine::Component");
    TypeInfo info = MakeTypeInfo<T>(TypeKind::Component, explicitName, cppName);
    // An abstract component gets no callbacks, yet registering it is useful: a reference can name
    // it in "component", and isInstance then matches the concrete classes derived from it.
    if constexpr (!std::is_abstract_v<T>) info.callbacks = Component::CallbacksOf<T>();
    TypeRegistry::Instance().Add(std::move(info));
    return true;
}

template <class T>
bool RegisterAsset(const char* explicitName, const char* cppName) {
    static_assert(std::is_base_of_v<Asset, T>,
                  "VELMORA_ASSET needs a class deriving Engine::Asset (platform/assets/Asset.h)");
    TypeRegistry::Instance().Add(MakeTypeInfo<T>(TypeKind::Asset, explicitName, cppName));
    return true;
}

template <class T>
bool RegisterRecord(const char* explicitName, const char* cppName) {
    TypeRegistry::Instance().Add(MakeTypeInfo<T>(TypeKind::Record, explicitName, cppName));
    return true;
}

// ---- enums

template <class E>
bool RegisterEnumEntries(const char* explicitName, const char* cppName, std::initializer_list<EnumEntry> entries) {
    static_assert(std::is_enum_v<E>, "VELMORA_ENUM needs an enum type");
    EnumInfo info;
    info.name = explicitName ? std::string(explicitName) : UnqualifiedName(cppName);
    info.type = typeid(E);
    // The order is kept because EnumInfo::NameOf returns the first entry with a value. With {"A",
    // 0}, {"Alias", 0}, {"B", 3}, both "A" and "Alias" are found by name, but 0 is named "A".
    info.entries.assign(entries.begin(), entries.end());
    TypeRegistry::Instance().AddEnum(std::move(info));
    return true;
}

// names: the enumerator list as written, "(A, B, C)"; values in the same order.
std::vector<std::string> SplitEnumeratorList(std::string_view names);

// Pairs names with values by position. For an enum with A = 1 and B = 5, "(A, B)" splits into A
// and B, values holds 1 and 5, and the entries become A = 1 and B = 5. N is deduced from the
// array.
template <class E, size_t N>
bool RegisterEnum(const char* explicitName, const char* cppName, const char* names, const E (&values)[N]) {
    static_assert(std::is_enum_v<E>, "VELMORA_ENUM needs an enum type");
    std::vector<std::string> split = SplitEnumeratorList(names);
    EnumInfo info;
    info.name = explicitName ? std::string(explicitName) : UnqualifiedName(cppName);
    info.type = typeid(E);
    // Stops at the shorter of the two lists, so neither is read past its end.
    for (size_t i = 0; i < N && i < split.size(); ++i)
        info.entries.push_back({split[i], static_cast<int64_t>(values[i])});
    TypeRegistry::Instance().AddEnum(std::move(info));
    return true;
}

// ---- methods

namespace detail {
// Maps a parameter type to the kind of value content must supply. References and const are
// stripped first, so `const std::string&` counts as std::string.
template <class A>
struct ArgumentTraits {
    using D = std::remove_cvref_t<A>;
    static constexpr ArgumentKind KIND = [] {
        // bool has to be tested before the integers, because is_integral is true for bool as well.
        if constexpr (std::is_same_v<D, bool>) return ArgumentKind::Bool;
        else if constexpr (std::is_integral_v<D>) return ArgumentKind::Int;
        else if constexpr (std::is_floating_point_v<D>) return ArgumentKind::Float;
        else if constexpr (std::is_same_v<D, std::string> || std::is_same_v<D, std::string_view>)
            return ArgumentKind::String;
        else if constexpr (std::is_enum_v<D>) return ArgumentKind::Enum;
        else if constexpr (std::is_pointer_v<D> || IsRef<D>) return ArgumentKind::Object;
        else return ArgumentKind::None;
    }();
    static_assert(KIND != ArgumentKind::None,
                  "an authored method takes bool, an integer, float, std::string, an enum, T* or Ref<T>");
};

// The empty primary template makes `::type` a compile error for anything but a pointer or a Ref.
template <class A>
struct ObjectArgument {};
template <class U>
struct ObjectArgument<U*> {
    using type = U;
};
template <class U>
struct ObjectArgument<Ref<U>> {
    using type = U;
};

// Here field points to an AuthoredArgument, not to a Ref<U> as in ResolveRefOnObject. On failure
// error says why and the argument keeps its old value.
template <class U>
bool ResolveArgumentOnObject(void* field, GameObject* go, const TypeInfo* named, std::string& error) {
    U* u = Engine::detail::PickOn<U>(go, named, error);
    if (!u) return false;
    Object* o;
    // U may be an interface that does not derive Object. The dynamic_cast then crosses from the
    // interface to the Object part of the same instance.
    if constexpr (std::is_base_of_v<Object, U>) o = u;
    else o = dynamic_cast<Object*>(u);
    static_cast<AuthoredArgument*>(field)->objectValue = o;
    return true;
}
// The asset counterpart: PickOnAsset decides between the asset itself and something on the
// template's root, and the choice is stored as an Object*.
template <class U>
bool ResolveArgumentOnAsset(void* field, Object* asset, GameObject* root, const TypeInfo* named, std::string& error) {
    U* u = Engine::detail::PickOnAsset<U>(asset, root, named, error);
    if (!u) return false;
    Object* o;
    if constexpr (std::is_base_of_v<Object, U>) o = u;
    else o = dynamic_cast<Object*>(u);
    static_cast<AuthoredArgument*>(field)->objectValue = o;
    return true;
}

// Turns the stored argument into the parameter type, using a.kind to see which number field was
// filled. A number written in the other form is converted, so an integer parameter accepts a float
// and the reverse.
template <class A>
std::remove_cvref_t<A> ConvertArgument(const AuthoredArgument& a) {
    using D = std::remove_cvref_t<A>;
    if constexpr (std::is_same_v<D, bool>) {
        return a.boolValue;
    } else if constexpr (std::is_integral_v<D>) {
        // A float is cut towards zero: 2.9 becomes 2 and -1.5 becomes -1. The last cast narrows to
        // D, so 300 given to an 8-bit unsigned parameter arrives as 44.
        return static_cast<D>(a.kind == ArgumentKind::Float ? static_cast<int>(a.floatValue) : a.intValue);
    } else if constexpr (std::is_floating_point_v<D>) {
        return static_cast<D>(a.kind == ArgumentKind::Int ? static_cast<float>(a.intValue) : a.floatValue);
    } else if constexpr (std::is_same_v<D, std::string>) {
        return a.stringValue;
    } else if constexpr (std::is_same_v<D, std::string_view>) {
        // The view points into the argument's own string, so a method that keeps the text must
        // copy it.
        return std::string_view(a.stringValue);
    } else if constexpr (std::is_enum_v<D>) {
        // The number is not compared with the registered entries.
        return static_cast<D>(a.intValue);
    } else {
        using U = typename ObjectArgument<D>::type;
        // A null target, or one that is not a U, reaches the method as null; the call is still
        // made.
        Object* o = a.objectValue.Get();
        return D(dynamic_cast<U*>(o));
    }
}
}  // namespace detail

// Takes the single parameter type out of the pack; an empty pack gives void.
template <class... A>
struct FirstOf {
    using type = void;
};
template <class A0, class... A>
struct FirstOf<A0, A...> {
    using type = A0;
};

// The explicit template arguments after Type all go to A, and M is deduced from method. This
// allows one body to serve const and non-const member pointers.
template <class Type, class... A, class M>
bool RegisterMethodWith(const char* name, M method) {
    static_assert(std::is_base_of_v<Object, Type>, "VELMORA_METHOD needs a component type");
    static_assert(sizeof...(A) <= 1, "an authored method takes at most one argument");
    MethodInfo info;
    info.name = name;
    // The owner is the Type given to the macro, even when a base class declares the method.
    // TypeInfo::FindMethod does not search bases in between, so an inherited method has to be
    // registered for the derived type too.
    info.owner = typeid(Type);
    if constexpr (sizeof...(A) == 1) {
        using Arg = std::remove_cvref_t<typename FirstOf<A...>::type>;
        info.argument = detail::ArgumentTraits<Arg>::KIND;
        if constexpr (std::is_enum_v<Arg>) info.argumentType = typeid(Arg);
        if constexpr (detail::ArgumentTraits<Arg>::KIND == ArgumentKind::Object) {
            using U = typename detail::ObjectArgument<Arg>::type;
            // The target type is recorded alongside two resolvers made for it, so that code
            // holding just a MethodInfo can resolve a reference without knowing U.
            info.argumentType = typeid(U);
            info.resolveObject = &detail::ResolveArgumentOnObject<U>;
            info.resolveAsset = &detail::ResolveArgumentOnAsset<U>;
        }
        // The closure keeps the member pointer and gives the method one common signature. It
        // returns false without calling when the target is null or not a Type; whatever the method
        // itself returns is dropped.
        info.invoke = [method](Object* target, const AuthoredArgument& argument) {
            Type* t = dynamic_cast<Type*>(target);
            if (!t) return false;
            (t->*method)(detail::ConvertArgument<Arg>(argument));
            return true;
        };
    } else {
        info.invoke = [method](Object* target, const AuthoredArgument&) {
            Type* t = dynamic_cast<Type*>(target);
            if (!t) return false;
            (t->*method)();
            return true;
        };
    }
    TypeRegistry::Instance().AddMethod(std::move(info));
    return true;
}

// C is deduced apart from Type because `&Derived::Method` has the type of a base member pointer
// when the method is inherited. The const overload below is needed since const is part of a member
// pointer's type.
template <class Type, class C, class R, class... A>
bool RegisterMethodImpl(const char* name, R (C::*method)(A...)) {
    return RegisterMethodWith<Type, A...>(name, method);
}
template <class Type, class C, class R, class... A>
bool RegisterMethodImpl(const char* name, R (C::*method)(A...) const) {
    return RegisterMethodWith<Type, A...>(name, method);
}

}  // namespace Engine::Reflect

#define VELMORA_REFLECT_CONCAT2(a, b) a##b
#define VELMORA_REFLECT_CONCAT(a, b) VELMORA_REFLECT_CONCAT2(a, b)
// Two registrations with the same prefix on one source line would get the same name and not
// compile. Equal line numbers in different .cpp files do not clash, as the variables are static.
#define VELMORA_REFLECT_UNIQUE(prefix) VELMORA_REFLECT_CONCAT(prefix, __LINE__)
// Placed before a bracketed list it strips the brackets: `VELMORA_REFLECT_UNPAREN (A, B)` becomes
// `A, B`.
#define VELMORA_REFLECT_UNPAREN(...) __VA_ARGS__

// Registration happens as the initialiser of a static variable. Its order across source files is
// unspecified, so a registration must not rely on another file's having run.
#define VELMORA_COMPONENT_NAMED(Type, Name)                                             \
    [[maybe_unused]] static const bool VELMORA_REFLECT_UNIQUE(velmoraRegisteredType_) = \
        ::Engine::Reflect::RegisterComponent<Type>(Name, #Type)
#define VELMORA_COMPONENT(Type) VELMORA_COMPONENT_NAMED(Type, nullptr)

#define VELMORA_ASSET_NAMED(Type, Name)                                                 \
    [[maybe_unused]] static const bool VELMORA_REFLECT_UNIQUE(velmoraRegisteredType_) = \
        ::Engine::Reflect::RegisterAsset<Type>(Name, #Type)
#define VELMORA_ASSET(Type) VELMORA_ASSET_NAMED(Type, nullptr)

#define VELMORA_RECORD_NAMED(Type, Name)                                                \
    [[maybe_unused]] static const bool VELMORA_REFLECT_UNIQUE(velmoraRegisteredType_) = \
        ::Engine::Reflect::RegisterRecord<Type>(Name, #Type)
#define VELMORA_RECORD(Type) VELMORA_RECORD_NAMED(Type, nullptr)

// The method must be accessible from namespace scope and not overloaded, because `&Type::Method`
// has to name one function. The name content uses is the text of Method.
#define VELMORA_METHOD(Type, Method)                                                      \
    [[maybe_unused]] static const bool VELMORA_REFLECT_UNIQUE(velmoraRegisteredMethod_) = \
        ::Engine::Reflect::RegisterMethodImpl<Type>(#Method, &Type::Method)

// The lambda gives a scope for `using enum`, which lets the bare enumerator names in List compile
// as values. List is used twice: without brackets to fill the array, and as text for the names, so
// both have the same order.
#define VELMORA_ENUM_NAMED(Type, Name, List)                                                 \
    [[maybe_unused]] static const bool VELMORA_REFLECT_UNIQUE(velmoraRegisteredEnum_) = [] { \
        using enum Type;                                                                     \
        static const Type velmoraValues[] = {VELMORA_REFLECT_UNPAREN List};                  \
        return ::Engine::Reflect::RegisterEnum<Type>(Name, #Type, #List, velmoraValues);     \
    }()
#define VELMORA_ENUM(Type, List) VELMORA_ENUM_NAMED(Type, nullptr, List)

// Variadic because the preprocessor also splits at commas inside braces; __VA_ARGS__ joins the
// entries again.
#define VELMORA_ENUM_ENTRIES(Type, ...)                                                 \
    [[maybe_unused]] static const bool VELMORA_REFLECT_UNIQUE(velmoraRegisteredEnum_) = \
        ::Engine::Reflect::RegisterEnumEntries<Type>(nullptr, #Type, {__VA_ARGS__})
