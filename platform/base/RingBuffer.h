// RingBuffer<T>: a queue with both ends in reach (push at the back, pop at the front, index from the
// front) over one block of storage. The storage only grows — doubling when a push finds it full —
// and is reused from then on, so a queue that holds about the same number of elements, such as a
// history that drops its oldest entry as it takes a new one, allocates nothing once it has grown.
// Indexing out of range is the caller's fault, as with the standard containers.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace Engine {

template <class T>
class RingBuffer {
public:
    bool empty() const noexcept { return size_ == 0; }
    size_t size() const noexcept { return size_; }
    size_t capacity() const noexcept { return slots_.size(); }

    T& operator[](size_t i) noexcept { return slots_[Wrap(head_ + i)]; }
    const T& operator[](size_t i) const noexcept { return slots_[Wrap(head_ + i)]; }
    T& front() noexcept { return (*this)[0]; }
    const T& front() const noexcept { return (*this)[0]; }
    T& back() noexcept { return (*this)[size_ - 1]; }
    const T& back() const noexcept { return (*this)[size_ - 1]; }

    void push_back(T value) {
        if (size_ == slots_.size()) Grow();
        slots_[Wrap(head_ + size_)] = std::move(value);
        ++size_;
    }
    void pop_front() noexcept {
        head_ = Wrap(head_ + 1);
        --size_;
    }
    void clear() noexcept {
        head_ = 0;
        size_ = 0;
    }

private:
    size_t Wrap(size_t i) const noexcept { return i < slots_.size() ? i : i - slots_.size(); }
    void Grow() {
        std::vector<T> bigger(slots_.empty() ? 8 : slots_.size() * 2);
        for (size_t i = 0; i < size_; ++i) bigger[i] = std::move((*this)[i]);
        slots_ = std::move(bigger);
        head_ = 0;
    }

    std::vector<T> slots_;
    size_t head_ = 0;
    size_t size_ = 0;
};

}  // namespace Engine
