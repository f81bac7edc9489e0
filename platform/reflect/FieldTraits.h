// Internal to platform/reflect: the field visitors (reader, writer, cloner) share it.
// What the visitors need to know about field types: whether a type lists fields through a Visit
// member, and which container or pointer kind a field is.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/scene/Ref.h"

namespace Engine::detail {

// Accepts any field; only used to ask whether T::Visit can be called.
struct AnyVisitor {
    template <class F>
    void operator()(const char*, F&) {}
};

template <class T>
inline constexpr bool ALWAYS_FALSE = false;

template <class T, template <class...> class Tmpl>
struct IsSpecialization : std::false_type {};
template <template <class...> class Tmpl, class... A>
struct IsSpecialization<Tmpl<A...>, Tmpl> : std::true_type {};

template <class T>
struct IsStdArray : std::false_type {};
template <class T, std::size_t N>
struct IsStdArray<std::array<T, N>> : std::true_type {};

template <class T>
inline constexpr bool IS_MAP = IsSpecialization<T, std::map>::value || IsSpecialization<T, std::unordered_map>::value;

template <class T>
struct RefTarget {};
template <class T>
struct RefTarget<Ref<T>> {
    using type = T;
};

}  // namespace Engine::detail

namespace Engine {

// A type that lists its authored fields: template <class V> void Visit(V& v) { v("speed", speed); }
template <class T>
concept HasVisit = requires(T& t, detail::AnyVisitor& v) {
    t.Visit(v);
};

template <class T>
concept IsRef = detail::IsSpecialization<std::remove_cv_t<T>, Ref>::value;

}  // namespace Engine
