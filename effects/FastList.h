// FastList: a growable list over an array, for hot paths that add and remove without keeping order.
// The first allocation holds 32 elements; later ones double the capacity. RemoveFast and
// RemoveAtFast move the last element into the hole (order is not kept); an index out of range is
// ignored. Clear keeps the storage. ToArray trims first; Trim gives an array of exactly Count
// elements (none when empty).
#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Velmora {

template <class T>
class FastList {
public:
    static constexpr int FIRST_CAPACITY = 32;

    int Count() const noexcept { return count_; }
    int Capacity() const noexcept { return static_cast<int>(items_.size()); }
    T& operator[](int index) { return items_[static_cast<size_t>(index)]; }
    const T& operator[](int index) const { return items_[static_cast<size_t>(index)]; }

    void Add(T item) {
        if (count_ == Capacity()) Grow();
        items_[static_cast<size_t>(count_++)] = std::move(item);
    }
    // False (and nothing added) when the list already holds an equal element.
    bool AddUnique(T item) {
        if (Contains(item)) return false;
        Add(std::move(item));
        return true;
    }
    // Removes the first equal element; false when there is none.
    bool RemoveFast(const T& item) {
        const int i = IndexOf(item);
        if (i < 0) return false;
        RemoveAtFast(i);
        return true;
    }
    void RemoveAtFast(int index) {
        if (index < 0 || index >= count_) return;
        --count_;
        if (index != count_) items_[static_cast<size_t>(index)] = std::move(items_[static_cast<size_t>(count_)]);
        items_[static_cast<size_t>(count_)] = T{};
    }
    bool Contains(const T& item) const { return IndexOf(item) >= 0; }
    int IndexOf(const T& item) const {
        for (int i = 0; i < count_; ++i)
            if (items_[static_cast<size_t>(i)] == item) return i;
        return -1;
    }
    // The first element that matches, or null.
    T* Find(const std::function<bool(const T&)>& match) {
        for (int i = 0; i < count_; ++i)
            if (match(items_[static_cast<size_t>(i)])) return &items_[static_cast<size_t>(i)];
        return nullptr;
    }
    // Storage of exactly Count elements (released when empty).
    void Trim() {
        items_.resize(static_cast<size_t>(count_));
        items_.shrink_to_fit();
    }
    std::vector<T> ToArray() {
        Trim();
        return items_;
    }
    void Clear() {
        for (int i = 0; i < count_; ++i) items_[static_cast<size_t>(i)] = T{};
        count_ = 0;
    }

private:
    void Grow() {
        items_.resize(items_.empty() ? FIRST_CAPACITY : std::max<size_t>(FIRST_CAPACITY, items_.size() * 2));
    }

    std::vector<T> items_;  // size is the capacity; the first count_ are the list
    int count_ = 0;
};

}  // namespace Velmora
