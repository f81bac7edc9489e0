// Subscription: one handler on one Event, taken off again when the subscription is reset or
// destroyed, so a listener holds a member instead of a flag and a matching Unsubscribe call.
//  - Made from (event, object, member function), (event, free function) or (event, callable):
//    the handler is subscribed at once, as Event::Subscribe would.
//  - Reset unsubscribes it (Event::Unsubscribe: the most recent matching subscription) and leaves
//    the subscription empty; resetting an empty one does nothing. A default one is empty.
//  - Move-only: moving hands the handler over and leaves the source empty. Assigning over a live
//    subscription resets it (after the new handler is on: give each (object, member) one
//    subscription at a time).
//  - The event must outlive the subscription, or the subscription be reset first.
#pragma once

#include <cstring>
#include <type_traits>
#include <utility>

#include "platform/base/Event.h"

namespace Engine {

class Subscription {
public:
    Subscription() = default;

    template <class... Args, class T, class M>
    Subscription(Event<Args...>& event, T* object, M method)
        : event_(&event), object_(const_cast<void*>(static_cast<const void*>(object))) {
        static_assert(std::is_member_function_pointer_v<M>, "a handler on an object is one of its member functions");
        static_assert(sizeof(M) <= sizeof(key_), "member function pointer too large");
        std::memcpy(key_, &method, sizeof(M));
        event.Subscribe(object, method);
        undo_ = [](Subscription& s) {
            M m;
            std::memcpy(&m, s.key_, sizeof(M));
            static_cast<Event<Args...>*>(s.event_)->Unsubscribe(static_cast<T*>(s.object_), m);
        };
    }

    template <class... Args, class F>
    Subscription(Event<Args...>& event, F&& handler) : event_(&event) {
        static_assert(std::is_invocable_v<F&, Args...>, "the handler takes the event's arguments");
        using Free = void (*)(Args...);
        if constexpr (std::is_convertible_v<F, Free>) {
            // Free functions (and lambdas without captures) are known by their address.
            const Free fn = handler;
            std::memcpy(key_, &fn, sizeof(fn));
            event.Subscribe(fn);
            undo_ = [](Subscription& s) {
                Free f;
                std::memcpy(&f, s.key_, sizeof(f));
                static_cast<Event<Args...>*>(s.event_)->Unsubscribe(f);
            };
        } else {
            token_ = event.Subscribe(std::forward<F>(handler));
            undo_ = [](Subscription& s) { static_cast<Event<Args...>*>(s.event_)->Unsubscribe(s.token_); };
        }
    }

    Subscription(Subscription&& other) noexcept { Take(other); }
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Reset();
            Take(other);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Reset(); }

    void Reset() {
        if (!undo_) return;
        void (*undo)(Subscription&) = undo_;
        undo_ = nullptr;
        undo(*this);
    }

    bool Active() const { return undo_ != nullptr; }
    explicit operator bool() const { return Active(); }

private:
    void Take(Subscription& other) {
        event_ = other.event_;
        object_ = other.object_;
        std::memcpy(key_, other.key_, sizeof(key_));
        token_ = other.token_;
        undo_ = other.undo_;
        other.undo_ = nullptr;
    }

    void* event_ = nullptr;
    void* object_ = nullptr;
    alignas(8) unsigned char key_[16] = {};
    EventToken token_ = 0;
    void (*undo_)(Subscription&) = nullptr;
};

}  // namespace Engine
