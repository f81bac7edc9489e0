// IRepeatable: a plain object that needs a call every frame from the per-frame ticker
// (RepeatableManager). Tick gets the frame's game-time delta, 0 while game time is stopped.
// An object destroyed while registered leaves a missing entry behind, which the ticker skips.
#pragma once

namespace Velmora {

class IRepeatable {
public:
    virtual void Tick(float deltaTime) = 0;

protected:
    IRepeatable() = default;
    IRepeatable(const IRepeatable&) = default;
    IRepeatable& operator=(const IRepeatable&) = default;
    virtual ~IRepeatable();
};

}  // namespace Velmora
