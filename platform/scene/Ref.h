// Ref<T>: a weak reference to an engine object (or to an interface an object implements).
// It reads null once its target has been destroyed; it never keeps its target alive.
#pragma once

#include <type_traits>
#include <utility>

#include "platform/scene/Object.h"

namespace Engine {

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { Assign(target); }
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) { Assign(other.Get()); }
    Ref(const Ref& o) : anchor_(o.anchor_), ptr_(o.ptr_) { detail::Retain(anchor_); }
    Ref(Ref&& o) noexcept : anchor_(std::exchange(o.anchor_, nullptr)), ptr_(std::exchange(o.ptr_, nullptr)) {}
    Ref& operator=(const Ref& o) {
        if (this != &o) {
            detail::Retain(o.anchor_);
            detail::Release(anchor_);
            anchor_ = o.anchor_;
            ptr_ = o.ptr_;
        }
        return *this;
    }
    Ref& operator=(Ref&& o) noexcept {
        if (this != &o) {
            detail::Release(anchor_);
            anchor_ = std::exchange(o.anchor_, nullptr);
            ptr_ = std::exchange(o.ptr_, nullptr);
        }
        return *this;
    }
    Ref& operator=(T* target) {
        Ref tmp(target);
        *this = std::move(tmp);
        return *this;
    }
    ~Ref() { detail::Release(anchor_); }

    T* Get() const { return anchor_ && anchor_->target ? ptr_ : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }

    // True when the reference was set but its target has been destroyed since.
    bool IsMissing() const { return anchor_ && !anchor_->target; }

    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }

private:
    void Assign(T* target) {
        if (!target) return;
        const Object* obj;
        if constexpr (std::is_base_of_v<Object, T>) obj = target;
        else obj = dynamic_cast<const Object*>(target);
        if (!obj || !obj->GetAnchor() || !obj->GetAnchor()->target) return;
        anchor_ = obj->GetAnchor();
        detail::Retain(anchor_);
        ptr_ = target;
    }

    detail::Anchor* anchor_ = nullptr;
    T* ptr_ = nullptr;
};

}  // namespace Engine
