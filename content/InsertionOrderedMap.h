// InsertionOrderedMap: a small map that walks its entries in the order they were first added (the
// order the registries of packs and scene times are reported and processed in). Lookups are linear:
// these maps hold a few dozen entries at most.
#pragma once

#include <algorithm>
#include <utility>
#include <vector>

namespace Velmora {

template <class K, class V>
class InsertionOrderedMap {
public:
    using Entry = std::pair<K, V>;

    bool Contains(const K& key) const { return Find(key) != nullptr; }
    V* Find(const K& key) {
        for (Entry& e : entries_)
            if (e.first == key) return &e.second;
        return nullptr;
    }
    const V* Find(const K& key) const {
        for (const Entry& e : entries_)
            if (e.first == key) return &e.second;
        return nullptr;
    }
    // Adds the entry at the end, or replaces the value of a key already there (keeping its place).
    void Set(const K& key, V value) {
        if (V* v = Find(key)) *v = std::move(value);
        else entries_.emplace_back(key, std::move(value));
    }
    bool Remove(const K& key) {
        auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.first == key; });
        if (it == entries_.end()) return false;
        entries_.erase(it);
        return true;
    }
    void Clear() { entries_.clear(); }
    size_t Size() const { return entries_.size(); }
    bool Empty() const { return entries_.empty(); }
    const std::vector<Entry>& Entries() const { return entries_; }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

private:
    std::vector<Entry> entries_;
};

}  // namespace Velmora
