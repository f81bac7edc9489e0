// SlidingBuffer: a contiguous, ordered list whose front can be dropped without moving the rest.
// The live elements are [head, end) of one vector: dropping the first k only moves the head, and
// the elements slide back to the start when an append finds no room behind them. With room for
// twice what it holds, a list whose oldest leave first (a particle system's) copies each element
// about once in its life instead of once per removal.
#pragma once

#include <algorithm>
#include <cstddef>
#include <span>
#include <vector>

namespace Engine {

template <class T>
class SlidingBuffer {
public:
    size_t size() const noexcept { return items_.size() - head_; }
    bool empty() const noexcept { return items_.size() == head_; }
    T* data() noexcept { return items_.data() + head_; }
    const T* data() const noexcept { return items_.data() + head_; }
    T* begin() noexcept { return data(); }
    T* end() noexcept { return items_.data() + items_.size(); }
    const T* begin() const noexcept { return data(); }
    const T* end() const noexcept { return items_.data() + items_.size(); }
    T& operator[](size_t i) noexcept { return items_[head_ + i]; }
    const T& operator[](size_t i) const noexcept { return items_[head_ + i]; }
    operator std::span<T>() noexcept { return {data(), size()}; }
    operator std::span<const T>() const noexcept { return {data(), size()}; }

    // How many it can hold with room to slide (half of what is reserved).
    size_t capacity() const noexcept { return items_.capacity() / 2; }
    void reserve(size_t n) {
        if (n > capacity()) {
            Slide();
            items_.reserve(2 * n);
        }
    }

    void push_back(const T& v) {
        if (items_.size() == items_.capacity() && head_ > 0) Slide();
        items_.push_back(v);
    }
    void clear() noexcept {
        items_.clear();
        head_ = 0;
    }
    template <class It>
    void assign(It first, It last) {
        items_.assign(first, last);
        head_ = 0;
    }
    // Keeps the first n (or adds copies of v up to n).
    void resize(size_t n, const T& v = T()) { items_.resize(head_ + n, v); }
    // Drops the first n (at most all).
    void drop_front(size_t n) noexcept {
        head_ += std::min(n, size());
        if (head_ == items_.size()) clear();
    }

private:
    // Moves the live elements to the start.
    void Slide() {
        if (head_ == 0) return;
        std::copy(items_.begin() + static_cast<std::ptrdiff_t>(head_), items_.end(), items_.begin());
        items_.resize(items_.size() - head_);
        head_ = 0;
    }

    std::vector<T> items_;
    size_t head_ = 0;
};

}  // namespace Engine
