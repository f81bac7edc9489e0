// Liveness: tells callbacks that may outlive their owner (a load completing after the step that
// asked for it is gone, a handler bound to one stay in a state) whether the owner, or the owner's
// current stay, is still there.
//  - The owner holds a Liveness. It is live from construction until End or its destruction; Begin
//    ends the current life and starts a fresh one.
//  - Observe gives an observer that reads true while the life it was taken from lasts: never
//    again once that life has ended, even if a later one has begun.
//  - Bind(handler) gives the handler back made to do nothing once that life is over.
//  - Main thread, like the callbacks it guards.
#pragma once

#include <memory>
#include <utility>

namespace Engine {

class Liveness {
public:
    class Observer {
    public:
        Observer() = default;
        bool Alive() const { return !life_.expired(); }
        explicit operator bool() const { return Alive(); }

    private:
        friend class Liveness;
        explicit Observer(const std::shared_ptr<char>& life) : life_(life) {}
        std::weak_ptr<char> life_;
    };

    Liveness() : life_(std::make_shared<char>()) {}
    Liveness(const Liveness&) = delete;
    Liveness& operator=(const Liveness&) = delete;

    void Begin() { life_ = std::make_shared<char>(); }
    void End() { life_.reset(); }
    bool Alive() const { return life_ != nullptr; }

    Observer Observe() const { return Observer(life_); }

    template <class F>
    auto Bind(F handler) const {
        return [observer = Observe(), handler = std::move(handler)](auto&&... args) {
            if (observer) handler(std::forward<decltype(args)>(args)...);
        };
    }

private:
    std::shared_ptr<char> life_;
};

}  // namespace Engine
