// HandMovementController: a short history of a hand's world positions (its own object's) and the
// speeds and look-backs derived from it. While the hand is followed — the headset tracks the bare
// hand, or the hand is a controller (tracked or not) — each frame appends (game time, position),
// drops the oldest samples beyond maxTimeToStorePositions (always keeping two), and computes
// HandPositionsSpeed (path length over the history's time span, from three samples on) and
// CurrentFrameSpeed (over the last step, from two samples on). While it is not followed,
// CurrentFrameSpeed reads defaultCurrentFrameSpeed and HandPositionsSpeed decays by 1 % per frame;
// the history stays, so the first speeds after tracking returns include the jump since.
// Samples carry game time: a frame in which game time has not moved (paused) replaces the newest
// sample instead of adding one, so speeds never divide by a zero time step and a long pause does
// not grow the history.
#pragma once

#include "platform/base/RingBuffer.h"
#include "platform/math/Vector3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace Engine {
class TrackedHand;
}

namespace Velmora {

class HandController;

class HandMovementController final : public Engine::Component {
public:
    struct TimedPosition {
        double time = 0.0;  // game time, seconds
        Engine::Vector3 position;
    };

    Engine::Ref<Engine::TrackedHand> runtimeHand;
    Engine::Ref<HandController> handController;
    float maxTimeToStorePositions = 1.0f;
    float defaultCurrentFrameSpeed = 1.0f;

    float HandPositionsSpeed() const { return handPositionsSpeed_; }
    float CurrentFrameSpeed() const { return currentFrameSpeed_; }
    // Oldest first.
    const Engine::RingBuffer<TimedPosition>& handPosistions() const { return handPosistions_; }

    // Zero with fewer than two samples; else the nearest earlier position that differs from the
    // newest one (the oldest position when none differs).
    Engine::Vector3 GetPreviousHandPosition() const;
    // Zero with fewer than two samples; else the position of the newest sample at least
    // timeDiferrence older than the newest one (the oldest sample when none is that old).
    Engine::Vector3 GetPreviousHandPosition(float timeDiferrence) const;
    // Zero with fewer than two samples; else the mean step over the steps whose older end lies within
    // timeDiferrence of the newest sample (zero when there is none).
    Engine::Vector3 GetAverageDirection(float timeDiferrence) const;

    void Update() override;

    template <class V>
    void Visit(V& v) {
        v("runtimeHand", runtimeHand);
        v("handController", handController);
        v("maxTimeToStorePositions", maxTimeToStorePositions);
        v("defaultCurrentFrameSpeed", defaultCurrentFrameSpeed);
    }

private:
    bool IsFollowed() const;
    void Follow(double time);

    Engine::RingBuffer<TimedPosition> handPosistions_;  // grows to the history's length, then reused
    float handPositionsSpeed_ = 0.0f;
    float currentFrameSpeed_ = 0.0f;
};

}  // namespace Velmora
