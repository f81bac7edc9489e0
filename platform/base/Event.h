// Event<Args...>: an ordered multicast list of handlers.
// - Raise calls the handlers that were subscribed when the raise began, in subscription order;
//   subscribing or unsubscribing during a raise affects only later raises.
// - Subscribing the same handler twice calls it twice; Unsubscribe removes the most recent
//   matching subscription; unsubscribing an absent handler does nothing.
// - Member handlers are identified by (object, member function), free functions by their address;
//   lambdas get a token back.
// Raising allocates nothing: the list is copy-on-write and a raise holds the version it started with.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace Engine {

using EventToken = uint64_t;

template <class... Args>
class Event {
public:
    Event() = default;
    // Copying an event would silently share or drop subscribers; events are owned where they live.
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    template <class T, class M>
        requires std::is_member_function_pointer_v<M>
    void Subscribe(T* obj, M method) {
        Handler h;
        h.object = obj;
        h.kind = Kind::Member;
        StoreKey(h, method);
        h.invoke = [](const Handler& self, Args... a) {
            M m;
            std::memcpy(&m, self.key, sizeof(M));
            (static_cast<T*>(const_cast<void*>(self.object))->*m)(a...);
        };
        Add(std::move(h));
    }

    template <class T, class M>
        requires std::is_member_function_pointer_v<M>
    void Unsubscribe(T* obj, M method) {
        Handler probe;
        probe.object = obj;
        probe.kind = Kind::Member;
        StoreKey(probe, method);
        RemoveLast([&](const Handler& h) { return h.SameAs(probe); });
    }

    void Subscribe(void (*fn)(Args...)) {
        Handler h;
        h.kind = Kind::Free;
        StoreKey(h, fn);
        h.invoke = [](const Handler& self, Args... a) {
            void (*f)(Args...);
            std::memcpy(&f, self.key, sizeof(f));
            f(a...);
        };
        Add(std::move(h));
    }

    void Unsubscribe(void (*fn)(Args...)) {
        Handler probe;
        probe.kind = Kind::Free;
        StoreKey(probe, fn);
        RemoveLast([&](const Handler& h) { return h.SameAs(probe); });
    }

    // Any other callable; keep the token to unsubscribe.
    template <class F>
        requires(std::is_invocable_v<F&, Args...> && !std::is_convertible_v<F, void (*)(Args...)>)
    EventToken Subscribe(F&& f) {
        Handler h;
        h.kind = Kind::Callable;
        h.token = ++nextToken_;
        h.callable = std::make_shared<std::function<void(Args...)>>(std::forward<F>(f));
        h.invoke = [](const Handler& self, Args... a) { (*self.callable)(a...); };
        EventToken t = h.token;
        Add(std::move(h));
        return t;
    }

    void Unsubscribe(EventToken token) {
        if (token == 0) return;
        RemoveLast([&](const Handler& h) { return h.kind == Kind::Callable && h.token == token; });
    }

    // Handlers may take their arguments by value or by const reference; each gets the same values.
    void Raise(Args... args) const {
        if (!list_) return;
        std::shared_ptr<const List> snapshot = list_;  // keeps this version alive for the whole raise
        for (const Handler& h : *snapshot) h.invoke(h, args...);
    }
    void operator()(Args... args) const { Raise(args...); }

    size_t Count() const { return list_ ? list_->size() : 0; }
    bool Empty() const { return Count() == 0; }
    void Clear() { list_.reset(); }

    // True when (obj, method) is subscribed at least once.
    template <class T, class M>
    bool Contains(T* obj, M method) const {
        if (!list_) return false;
        Handler probe;
        probe.object = obj;
        probe.kind = Kind::Member;
        StoreKey(probe, method);
        for (const Handler& h : *list_)
            if (h.SameAs(probe)) return true;
        return false;
    }

private:
    enum class Kind : uint8_t { Member, Free, Callable };
    static constexpr size_t KEY_SIZE = 16;

    struct Handler {
        const void* object = nullptr;
        alignas(8) unsigned char key[KEY_SIZE] = {};
        Kind kind = Kind::Member;
        EventToken token = 0;
        std::shared_ptr<std::function<void(Args...)>> callable;
        void (*invoke)(const Handler&, Args...) = nullptr;

        bool SameAs(const Handler& o) const {
            return kind == o.kind && object == o.object &&
                   std::memcmp(key, o.key, KEY_SIZE) == 0;
        }
    };
    using List = std::vector<Handler>;

    template <class P>
    static void StoreKey(Handler& h, P p) {
        static_assert(sizeof(P) <= KEY_SIZE, "member function pointer too large");
        std::memcpy(h.key, &p, sizeof(P));
    }

    void Add(Handler h) {
        auto next = list_ ? std::make_shared<List>(*list_) : std::make_shared<List>();
        next->push_back(std::move(h));
        list_ = std::move(next);
    }

    template <class Pred>
    void RemoveLast(Pred pred) {
        if (!list_) return;
        for (size_t i = list_->size(); i-- > 0;) {
            if (pred((*list_)[i])) {
                auto next = std::make_shared<List>(*list_);
                next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
                list_ = next->empty() ? nullptr : std::move(next);
                return;
            }
        }
    }

    std::shared_ptr<const List> list_;
    EventToken nextToken_ = 0;
};

}  // namespace Engine
