// Event<Args...>: an ordered multicast list of handlers.
// - Raise calls the handlers that were subscribed when the raise began, in subscription order;
//   subscribing or unsubscribing during a raise affects only later raises (a raise begun inside a
//   handler sees the list as it is then).
// - Subscribing the same handler twice calls it twice; Unsubscribe removes the most recent
//   matching subscription; unsubscribing an absent handler does nothing.
// - Member handlers are identified by (object, member function), free functions by their address;
//   lambdas get a token back.
// - A handler may destroy the event it is called from: the raise still calls the rest of the
//   handlers it began with.
// Costs: subscribing and unsubscribing take constant time on average (handlers stay in
// subscription order, an index finds the most recent subscription of each handler, and removed
// ones are swept out once they outnumber the rest); raising allocates nothing.
// Main thread only.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>
#include <vector>

namespace Engine {

using EventToken = uint64_t;

namespace detail {

// Who a handler is, compared bit for bit.
struct HandlerKey {
    const void* object = nullptr;
    uint64_t method[2] = {0, 0};  // a member function pointer's or a free function's bits
    uint64_t token = 0;           // lambdas
    uint64_t kind = 0;
};

// What a call of a handler needs, copied out of the list before the call (the handler may
// subscribe more and so move the list).
struct HandlerTarget {
    const void* object;
    uint64_t method[2];
    void* callable;
};

// The handler list of one event, without the argument types.
class EventList {
public:
    using Thunk = void (*)();  // the typed call, cast back by Event<Args...>
    struct Slot {
        HandlerKey key;
        Thunk invoke = nullptr;
        void* callable = nullptr;  // a lambda's own copy, owned by the list
        void (*dropCallable)(void*) = nullptr;
        uint64_t removedAt = 0;  // 0 while subscribed, else the number of its removal
        int32_t previous = -1;   // the slot of the previous live subscription with the same key
    };

    EventList() = default;
    EventList(const EventList&) = delete;
    EventList& operator=(const EventList&) = delete;

    void Add(const Slot& slot);
    void RemoveLast(const HandlerKey& key);
    bool Contains(const HandlerKey& key) const { return Find(key) >= 0; }
    void Clear();
    size_t Count() const { return live_; }

    // A raise calls, among the slots there when it began, those not removed before it began.
    uint64_t BeginRaise() {
        ++raising_;
        return removals_;
    }
    size_t SlotCount() const { return slots_.size(); }
    const Slot& SlotAt(size_t i) const { return slots_[i]; }
    // Sweeps what was removed during the raises once the last one ends, and frees the list once
    // its event is gone and no raise holds it.
    void EndRaise();
    // The event is gone: free now, or once the raises in progress end.
    void Release();

private:
    ~EventList();
    static constexpr int32_t EMPTY = -1;
    static constexpr int32_t GONE = -2;  // a key whose subscriptions all went

    int32_t Find(const HandlerKey& key) const;   // the most recent live slot with the key, or -1
    size_t CellOf(const HandlerKey& key) const;  // where the key is, else where it would go
    void Reindex(size_t keys);
    void Sweep();

    std::vector<Slot> slots_;
    std::vector<int32_t> index_;  // open addressing: a slot per key, or EMPTY / GONE
    size_t indexUsed_ = 0;        // cells not EMPTY
    size_t live_ = 0;
    uint64_t removals_ = 0;
    int raising_ = 0;
    bool removedWhileRaising_ = false;
    bool released_ = false;
};

}  // namespace detail

template <class... Args>
class Event {
    using Slot = detail::EventList::Slot;
    using Target = detail::HandlerTarget;
    using Invoke = void (*)(const Target&, Args...);
    enum Kind : uint64_t { MEMBER = 1, FREE = 2, CALLABLE = 3 };

public:
    Event() = default;
    ~Event() {
        if (list_) list_->Release();
    }
    // Copying an event would silently share or drop subscribers; events are owned where they live.
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    template <class T, class M>
    requires std::is_member_function_pointer_v<M>
    void Subscribe(T* obj, M method) {
        Slot s;
        s.key = MemberKey(obj, method);
        s.invoke = Erase([](const Target& self, Args... a) {
            M m;
            std::memcpy(&m, self.method, sizeof(M));
            (static_cast<T*>(const_cast<void*>(self.object))->*m)(a...);
        });
        List().Add(s);
    }

    template <class T, class M>
    requires std::is_member_function_pointer_v<M>
    void Unsubscribe(T* obj, M method) {
        if (list_) list_->RemoveLast(MemberKey(obj, method));
    }

    void Subscribe(void (*fn)(Args...)) {
        Slot s;
        s.key = FreeKey(fn);
        s.invoke = Erase([](const Target& self, Args... a) {
            void (*f)(Args...);
            std::memcpy(&f, self.method, sizeof(f));
            f(a...);
        });
        List().Add(s);
    }

    void Unsubscribe(void (*fn)(Args...)) {
        if (list_) list_->RemoveLast(FreeKey(fn));
    }

    // Any other callable; keep the token to unsubscribe.
    template <class F>
    requires(std::is_invocable_v<F&, Args...> && !std::is_convertible_v<F, void (*)(Args...)>) EventToken
        Subscribe(F&& f) {
        using D = std::decay_t<F>;
        Slot s;
        s.key.kind = CALLABLE;
        s.key.token = ++nextToken_;
        s.callable = new D(std::forward<F>(f));
        s.dropCallable = [](void* p) { delete static_cast<D*>(p); };
        s.invoke = Erase([](const Target& self, Args... a) { (*static_cast<D*>(self.callable))(a...); });
        List().Add(s);
        return s.key.token;
    }

    void Unsubscribe(EventToken token) {
        if (token == 0 || !list_) return;
        detail::HandlerKey key;
        key.kind = CALLABLE;
        key.token = token;
        list_->RemoveLast(key);
    }

    // Handlers may take their arguments by value or by const reference; each gets the same values.
    void Raise(Args... args) const {
        detail::EventList* list = list_;
        if (!list || list->Count() == 0) return;
        struct Raising {
            detail::EventList* list;
            ~Raising() { list->EndRaise(); }  // also when a handler throws
        } raising{list};
        const uint64_t begun = list->BeginRaise();
        const size_t end = list->SlotCount();
        for (size_t i = 0; i < end; ++i) {
            const Slot& s = list->SlotAt(i);
            if (s.removedAt != 0 && s.removedAt <= begun) continue;
            const Target target{s.key.object, {s.key.method[0], s.key.method[1]}, s.callable};
            reinterpret_cast<Invoke>(s.invoke)(target, args...);
        }
    }
    void operator()(Args... args) const { Raise(args...); }

    size_t Count() const { return list_ ? list_->Count() : 0; }
    bool Empty() const { return Count() == 0; }
    void Clear() {
        if (list_) list_->Clear();
    }

    // True when (obj, method) is subscribed at least once.
    template <class T, class M>
    bool Contains(T* obj, M method) const {
        return list_ && list_->Contains(MemberKey(obj, method));
    }

private:
    template <class L>
    static detail::EventList::Thunk Erase(L call) {
        return reinterpret_cast<detail::EventList::Thunk>(static_cast<Invoke>(call));
    }
    template <class P>
    static void StoreMethod(detail::HandlerKey& key, P p) {
        static_assert(sizeof(P) <= sizeof(key.method), "member function pointer too large");
        std::memcpy(key.method, &p, sizeof(P));
    }
    template <class T, class M>
    static detail::HandlerKey MemberKey(T* obj, M method) {
        detail::HandlerKey key;
        key.object = obj;
        key.kind = MEMBER;
        StoreMethod(key, method);
        return key;
    }
    static detail::HandlerKey FreeKey(void (*fn)(Args...)) {
        detail::HandlerKey key;
        key.kind = FREE;
        StoreMethod(key, fn);
        return key;
    }
    detail::EventList& List() {
        if (!list_) list_ = new detail::EventList();
        return *list_;
    }

    detail::EventList* list_ = nullptr;
    EventToken nextToken_ = 0;
};

}  // namespace Engine
