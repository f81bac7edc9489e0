// IActivatableString: a string of the strings scene that lights up while the hands touch it, as the
// interactive sound sees it. Its activation level (0..1) rises and falls with the touches; a
// subscriber hears the string's world position each time the level rises from below its threshold
// to at least it.
#pragma once

#include <functional>

#include "platform/math/Vector3.h"

namespace Velmora {

class IActivatableString {
public:
    virtual ~IActivatableString() = default;
    // Sets the threshold the crossings are measured against and adds the callback.
    virtual void SubscribeToActivation(float activationPercentage,
                                       std::function<void(const Engine::Vector3&)> onActivation) = 0;
    // The current activation level, 0..1.
    virtual float StringPercentage() const = 0;
};

}  // namespace Velmora
