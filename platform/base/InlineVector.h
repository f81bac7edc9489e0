// InlineVector<T, N>: a vector of trivially copyable values that keeps its first N values inside
// itself and goes to the heap only beyond them, so that the short lists a frame fills (a few
// shader values of a renderer, say) allocate nothing even the first time they are filled.
// What it offers is what those lists need: iteration, indexing, insert at a position, clear
// (which keeps the storage), copies that reuse the destination's storage.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>

namespace Engine {

template <class T, size_t N>
class InlineVector {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);
    static_assert(N > 0);

public:
    using value_type = T;
    using iterator = T*;
    using const_iterator = const T*;

    InlineVector() = default;
    InlineVector(const InlineVector& other) { Assign(other); }
    InlineVector(InlineVector&& other) noexcept { Take(other); }
    InlineVector& operator=(const InlineVector& other) {
        if (this != &other) Assign(other);
        return *this;
    }
    InlineVector& operator=(InlineVector&& other) noexcept {
        if (this != &other) {
            heap_.reset();
            capacity_ = N;
            size_ = 0;
            Take(other);
        }
        return *this;
    }
    ~InlineVector() = default;

    T* data() { return heap_ ? heap_.get() : Inline(); }
    const T* data() const { return heap_ ? heap_.get() : Inline(); }
    T* begin() { return data(); }
    T* end() { return data() + size_; }
    const T* begin() const { return data(); }
    const T* end() const { return data() + size_; }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    size_t capacity() const { return capacity_; }
    T& operator[](size_t i) { return data()[i]; }
    const T& operator[](size_t i) const { return data()[i]; }

    void clear() { size_ = 0; }
    void reserve(size_t n) { Grow(n); }
    void push_back(const T& value) { insert(end(), value); }
    // Inserts before pos; returns where the value now is.
    T* insert(T* pos, const T& value) {
        const size_t i = static_cast<size_t>(pos - data());
        const T copy = value;  // value may live in this vector, which may move
        Grow(size_ + 1);
        T* d = data();
        std::memmove(static_cast<void*>(d + i + 1), d + i, (size_ - i) * sizeof(T));
        std::memcpy(static_cast<void*>(d + i), &copy, sizeof(T));
        ++size_;
        return d + i;
    }

private:
    T* Inline() { return std::launder(reinterpret_cast<T*>(inline_)); }
    const T* Inline() const { return std::launder(reinterpret_cast<const T*>(inline_)); }

    void Grow(size_t n) {
        if (n <= capacity_) return;
        const size_t capacity = std::max(n, 2 * capacity_);
        std::unique_ptr<T[]> heap(new T[capacity]);
        if (size_) std::memcpy(static_cast<void*>(heap.get()), data(), size_ * sizeof(T));
        heap_ = std::move(heap);
        capacity_ = capacity;
    }
    void Assign(const InlineVector& other) {
        Grow(other.size_);
        if (other.size_) std::memcpy(static_cast<void*>(data()), other.data(), other.size_ * sizeof(T));
        size_ = other.size_;
    }
    // From a vector whose own storage was given up (or inline): takes its heap or copies its values.
    void Take(InlineVector& other) {
        if (other.heap_) {
            heap_ = std::move(other.heap_);
            capacity_ = other.capacity_;
        } else if (other.size_) {
            std::memcpy(static_cast<void*>(Inline()), other.Inline(), other.size_ * sizeof(T));
        }
        size_ = other.size_;
        other.size_ = 0;
        other.capacity_ = N;
    }

    alignas(T) unsigned char inline_[N * sizeof(T)];
    std::unique_ptr<T[]> heap_;
    size_t size_ = 0;
    size_t capacity_ = N;
};

}  // namespace Engine
