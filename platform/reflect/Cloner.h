// Cloner: the visitor that deep-copies a type's authored fields from one object into another of the
// same type. Promises:
//  - values, lists, dictionaries, nested records and owned polymorphic records (unique_ptr /
//    shared_ptr, made anew by their registered dynamic type) are copied, never shared;
//  - a reference whose target is in the remap table (the objects and components of a copied
//    subtree, mapped to their copies) is pointed at the copy; any other reference is kept as it is;
//  - authored events are copied call by call, with targets and object arguments remapped the same
//    way.
// Fields not listed by Visit are left as the destination's constructor made them.
#pragma once

#include <array>
#include <cstring>
#include <map>
#include <memory>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/reflect/AuthoredEvent.h"
#include "platform/reflect/FieldTraits.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Ref.h"

namespace Engine {

using RemapTable = std::unordered_map<const Object*, Object*>;

class Cloner {
public:
    explicit Cloner(const RemapTable* remap = nullptr) : remap_(remap) {}

    // Copies every field that T::Visit lists from source into destination.
    template <class T>
    void CopyFields(T& destination, const T& source);

    // One field of the destination: called by T::Visit.
    template <class T>
    void operator()(const char* name, T& field);

    template <class T>
    void Copy(T& destination, const T& source);

    // The copy of an object when it is in the table, else the object itself.
    Object* Remap(Object* original) const;

private:
    struct FieldAddress {
        const char* name;
        const std::type_info* type;
        const void* address;
    };
    struct Collector {
        std::vector<FieldAddress>* out;
        template <class F>
        void operator()(const char* name, F& field) {
            out->push_back({name, &typeid(F), &field});
        }
    };
    void CopyEvent(AuthoredEvent& destination, const AuthoredEvent& source) const;
    void FieldMismatch(const char* name) const;
    template <class P>
    void CopyPointer(P& destination, const P& source);

    const RemapTable* remap_;
    const std::vector<FieldAddress>* source_ = nullptr;
    size_t next_ = 0;
    bool broken_ = false;
};

template <class T>
void Cloner::CopyFields(T& destination, const T& source) {
    if constexpr (HasVisit<T>) {
        std::vector<FieldAddress> fields;
        Collector collector{&fields};
        const_cast<T&>(source).Visit(collector);
        const std::vector<FieldAddress>* savedSource = source_;
        const size_t savedNext = next_;
        const bool savedBroken = broken_;
        source_ = &fields;
        next_ = 0;
        broken_ = false;
        destination.Visit(*this);
        source_ = savedSource;
        next_ = savedNext;
        broken_ = savedBroken;
    }
}

template <class T>
void Cloner::operator()(const char* name, T& field) {
    if (broken_ || !source_) return;
    // Visit lists the same fields in the same order for both objects; anything else is a Visit
    // that depends on field values, which cannot be copied safely.
    if (next_ >= source_->size() || *(*source_)[next_].type != typeid(T) ||
        std::strcmp((*source_)[next_].name, name) != 0) {
        broken_ = true;
        FieldMismatch(name);
        return;
    }
    const T& from = *static_cast<const T*>((*source_)[next_++].address);
    if (static_cast<const void*>(&from) == static_cast<const void*>(&field)) return;
    Copy(field, from);
}

template <class P>
void Cloner::CopyPointer(P& destination, const P& source) {
    using U = typename P::element_type;
    if (!source) {
        destination.reset();
        return;
    }
    const TypeInfo* info = nullptr;
    const void* most = source.get();
    if constexpr (std::is_polymorphic_v<U>) {
        info = TypeRegistry::Instance().Find(std::type_index(typeid(*source)));
        most = dynamic_cast<const void*>(source.get());
    } else {
        info = TypeRegistry::Instance().Find<U>();
    }
    if (!info || !info->create) {
        if constexpr (!std::is_polymorphic_v<U> && std::is_default_constructible_v<U>) {
            auto made = std::make_unique<U>();
            CopyFields(*made, *source);
            destination = std::move(made);
        } else {
            destination.reset();
            FieldMismatch(nullptr);
        }
        return;
    }
    void* raw = info->create();
    U* typed = UpcastTo<U>(*info, raw);
    if (!typed) {
        info->destroy(raw);
        destination.reset();
        return;
    }
    if constexpr (detail::IsSpecialization<P, std::shared_ptr>::value) destination = std::shared_ptr<U>(typed);
    else destination.reset(typed);
    info->clone(raw, most, *this);
}

template <class T>
void Cloner::Copy(T& destination, const T& source) {
    using D = std::remove_cv_t<T>;
    if constexpr (IsRef<D>) {
        using U = typename detail::RefTarget<D>::type;
        U* target = source.Get();
        if (!target || !remap_) {
            destination = source;
            return;
        }
        Object* original;
        if constexpr (std::is_base_of_v<Object, U>) original = target;
        else original = dynamic_cast<Object*>(target);
        Object* mapped = Remap(original);
        if (mapped == original) destination = source;
        else destination = dynamic_cast<U*>(mapped);
    } else if constexpr (std::is_same_v<D, AuthoredEvent>) {
        CopyEvent(destination, source);
    } else if constexpr (detail::IsSpecialization<D, std::vector>::value) {
        if constexpr (std::is_same_v<D, std::vector<bool>>) {
            destination = source;
        } else {
            destination.clear();
            destination.resize(source.size());
            for (size_t i = 0; i < source.size(); ++i) Copy(destination[i], source[i]);
        }
    } else if constexpr (detail::IsStdArray<D>::value) {
        for (size_t i = 0; i < source.size(); ++i) Copy(destination[i], source[i]);
    } else if constexpr (detail::IS_MAP<D>) {
        destination.clear();
        for (const auto& [k, v] : source) Copy(destination[k], v);
    } else if constexpr (detail::IsSpecialization<D, std::unique_ptr>::value ||
                         detail::IsSpecialization<D, std::shared_ptr>::value) {
        CopyPointer(destination, source);
    } else if constexpr (HasVisit<D>) {
        CopyFields(destination, source);
    } else if constexpr (std::is_copy_assignable_v<D>) {
        destination = source;
    } else {
        static_assert(detail::ALWAYS_FALSE<D>, "this field type cannot be copied");
    }
}

// A deep copy of a record through its Visit (references kept as they are).
template <class T>
void CopyFields(T& destination, const T& source) {
    Cloner cloner;
    cloner.CopyFields(destination, source);
}

}  // namespace Engine
