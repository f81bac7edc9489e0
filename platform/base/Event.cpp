#include "platform/base/Event.h"

#include <algorithm>

namespace Engine::detail {

namespace {

constexpr size_t SWEEP_AT_LEAST = 16;  // removed slots worth a sweep

uint64_t Mix(uint64_t h) {
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ull;
    return h ^ (h >> 33);
}

uint64_t HashOf(const HandlerKey& k) {
    uint64_t h = Mix(reinterpret_cast<uintptr_t>(k.object) ^ k.kind);
    h = Mix(h ^ k.method[0]);
    h = Mix(h ^ k.method[1]);
    return Mix(h ^ k.token);
}

bool SameKey(const HandlerKey& a, const HandlerKey& b) {
    return a.object == b.object && a.method[0] == b.method[0] && a.method[1] == b.method[1] && a.token == b.token &&
           a.kind == b.kind;
}

}  // namespace

EventList::~EventList() {
    for (Slot& s : slots_)
        if (s.callable) s.dropCallable(s.callable);
}

size_t EventList::CellOf(const HandlerKey& key) const {
    const size_t mask = index_.size() - 1;
    for (size_t cell = HashOf(key) & mask;; cell = (cell + 1) & mask) {
        const int32_t at = index_[cell];
        if (at == EMPTY) return cell;
        if (at >= 0 && SameKey(slots_[static_cast<size_t>(at)].key, key)) return cell;
        // A GONE cell may once have held this key; its later subscriptions sit further on.
    }
}

int32_t EventList::Find(const HandlerKey& key) const {
    if (index_.empty()) return -1;
    const int32_t at = index_[CellOf(key)];
    return at >= 0 ? at : -1;
}

void EventList::Add(const Slot& slot) {
    // At most half the cells in use (GONE ones count), so probes stay short and end at an EMPTY one.
    if (2 * (indexUsed_ + 1) > index_.size()) Reindex(live_ + 1);
    const int32_t at = static_cast<int32_t>(slots_.size());
    slots_.push_back(slot);
    Slot& s = slots_.back();
    s.removedAt = 0;
    const size_t cell = CellOf(s.key);
    if (index_[cell] == EMPTY) ++indexUsed_;
    s.previous = index_[cell];
    index_[cell] = at;
    ++live_;
}

void EventList::RemoveLast(const HandlerKey& key) {
    if (index_.empty()) return;
    const size_t cell = CellOf(key);
    const int32_t at = index_[cell];
    if (at < 0) return;
    Slot& s = slots_[static_cast<size_t>(at)];
    index_[cell] = s.previous >= 0 ? s.previous : GONE;
    s.removedAt = ++removals_;
    --live_;
    if (raising_ > 0) {
        // Raises in progress may still call it: it goes when they end.
        removedWhileRaising_ = true;
        return;
    }
    if (s.callable) {
        s.dropCallable(s.callable);
        s.callable = nullptr;
    }
    const size_t removed = slots_.size() - live_;
    if (removed >= SWEEP_AT_LEAST && removed > live_) Sweep();
}

void EventList::Clear() {
    for (Slot& s : slots_)
        if (s.removedAt == 0) s.removedAt = ++removals_;
    live_ = 0;
    std::fill(index_.begin(), index_.end(), EMPTY);
    indexUsed_ = 0;
    if (raising_ > 0) removedWhileRaising_ = true;
    else Sweep();
}

void EventList::EndRaise() {
    if (--raising_ > 0) return;
    if (released_) {
        delete this;
        return;
    }
    if (removedWhileRaising_) Sweep();
}

void EventList::Release() {
    if (raising_ > 0) released_ = true;
    else delete this;
}

void EventList::Sweep() {
    size_t kept = 0;
    for (Slot& s : slots_) {
        if (s.removedAt != 0) {
            if (s.callable) s.dropCallable(s.callable);
            continue;
        }
        slots_[kept++] = s;
    }
    slots_.resize(kept);
    removedWhileRaising_ = false;
    Reindex(live_);
}

void EventList::Reindex(size_t keys) {
    // Room for as many new keys again before the next reindex, which keeps adding constant on average.
    size_t size = 8;
    while (size < 4 * keys) size *= 2;
    index_.assign(size, EMPTY);
    indexUsed_ = 0;
    // In subscription order, so each key's chain ends at its most recent subscription.
    for (size_t i = 0; i < slots_.size(); ++i) {
        Slot& s = slots_[i];
        if (s.removedAt != 0) continue;
        const size_t cell = CellOf(s.key);
        if (index_[cell] == EMPTY) ++indexUsed_;
        s.previous = index_[cell];
        index_[cell] = static_cast<int32_t>(i);
    }
}

}  // namespace Engine::detail
