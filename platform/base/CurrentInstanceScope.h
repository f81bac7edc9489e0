// CurrentInstanceScope<T>: makes one T the process-current one for the scope's lifetime, for the
// pieces system code reaches statically (the run's headset runtime, input devices, sound engine).
// Promises:
//  - Current() is the T of the innermost live scope, or null when there is none;
//  - a scope made without an instance owns a fresh T for its lifetime; one made from an instance
//    borrows it (the caller keeps it alive through the scope); one made from null makes none
//    current;
//  - when a scope ends while its T is still current, the T current before it is current again; when
//    another T has been made current meanwhile, that one stays;
//  - Forget(instance) is for a T that goes away before its scope: it stops being current, and none
//    is until a scope makes one so.
// Main thread; one current T per type.
#pragma once

#include <memory>

namespace Engine {

template <class T>
class CurrentInstanceScope {
public:
    CurrentInstanceScope() : owned_(std::make_unique<T>()), instance_(owned_.get()), previous_(current_) {
        current_ = instance_;
    }
    explicit CurrentInstanceScope(T& instance) noexcept : CurrentInstanceScope(&instance) {}
    explicit CurrentInstanceScope(T* instance) noexcept : instance_(instance), previous_(current_) {
        current_ = instance_;
    }
    ~CurrentInstanceScope() {
        if (current_ == instance_) current_ = previous_;
    }
    CurrentInstanceScope(const CurrentInstanceScope&) = delete;
    CurrentInstanceScope& operator=(const CurrentInstanceScope&) = delete;

    // The scope's T (a scope made from null has none).
    T& Instance() const { return *instance_; }

    static T* Current() noexcept { return current_; }
    static void Forget(const T* instance) noexcept {
        if (current_ == instance) current_ = nullptr;
    }

private:
    static inline T* current_ = nullptr;

    std::unique_ptr<T> owned_;
    T* instance_;
    T* previous_;
};

}  // namespace Engine
