// WeakTarget<T>: a pointer to something the machine, the ticker or a queue calls into but does not
// own. When the target is an engine object (a component), it reads null once that object has been
// destroyed, so a destroyed component is skipped instead of called; a plain object is kept alive by
// its owner and always reads as set.
#pragma once

#include "platform/scene/Object.h"
#include "platform/scene/Ref.h"

namespace Velmora {

template <class T>
class WeakTarget {
public:
    WeakTarget() = default;
    explicit WeakTarget(T* target) : target_(target) {
        if (auto* object = dynamic_cast<Engine::Object*>(target)) {
            object_ = object;
            watched_ = true;
        }
    }

    T* Get() const { return !watched_ || object_ ? target_ : nullptr; }
    // The pointer it was made with, also after its target is gone (for identity only).
    T* Raw() const { return target_; }
    explicit operator bool() const { return Get() != nullptr; }

private:
    T* target_ = nullptr;
    Engine::Ref<Engine::Object> object_;
    bool watched_ = false;
};

}  // namespace Velmora
