// RingBuffer<T>: a queue in one block of storage, oldest first: push_back, pop_front, front, back,
// [i] (0 is the oldest), size. The storage is made once, for the capacity given; pushing onto a
// full ring moves it to a block twice as large (nothing is dropped), so a ring sized for its use
// never allocates again however long it runs. T must be default-constructible and copyable.
#pragma once

#include <cstddef>
#include <vector>

namespace Engine {

template <class T>
class RingBuffer {
public:
    explicit RingBuffer(size_t capacity = 16) : slots_(capacity ? capacity : 1) {}

    size_t size() const noexcept { return size_; }
    bool empty() const noexcept { return size_ == 0; }
    size_t capacity() const noexcept { return slots_.size(); }

    T& operator[](size_t i) noexcept { return slots_[Slot(i)]; }
    const T& operator[](size_t i) const noexcept { return slots_[Slot(i)]; }
    T& front() noexcept { return slots_[head_]; }
    const T& front() const noexcept { return slots_[head_]; }
    T& back() noexcept { return (*this)[size_ - 1]; }
    const T& back() const noexcept { return (*this)[size_ - 1]; }

    void push_back(const T& value) {
        if (size_ == slots_.size()) Grow();
        slots_[Slot(size_)] = value;
        ++size_;
    }
    void pop_front() noexcept {
        head_ = head_ + 1 == slots_.size() ? 0 : head_ + 1;
        --size_;
    }
    void clear() noexcept {
        head_ = 0;
        size_ = 0;
    }

private:
    size_t Slot(size_t i) const noexcept {
        const size_t s = head_ + i;
        return s < slots_.size() ? s : s - slots_.size();
    }
    void Grow() {
        std::vector<T> bigger(slots_.size() * 2);
        for (size_t i = 0; i < size_; ++i) bigger[i] = (*this)[i];
        slots_.swap(bigger);
        head_ = 0;
    }

    std::vector<T> slots_;
    size_t head_ = 0;
    size_t size_ = 0;
};

}  // namespace Engine
