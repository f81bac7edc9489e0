/*
 * Derives a hand's speeds and earlier positions from a queue of timed samples, oldest at the front
 * and newest at the back. Update picks between Follow, which adds a sample, trims the queue and
 * recomputes the speeds, and a fallback that leaves the queue alone. The look-back getters read
 * the same queue and depend on its times rising from front to back.
 */
#include "input/HandMovementController.h"

#include "input/HandController.h"
#include "platform/headset/TrackedHand.h"
#include "platform/reflect/Registry.h"
#include "platform/scene/Transform.h"
#include "platform/time/Time.h"

namespace Velmora {

bool HandMovementController::IsFollowed() const {
    const Engine::TrackedHand* hand = runtimeHand.Get();
    if (hand && hand->IsTracked()) return true;
    const HandController* controller = handController.Get();
    return controller && controller->CurrentType() == ControllerType::Controller;
}

void HandMovementController::Update() {
    if (IsFollowed()) {
        Follow(Engine::Time::GameTime());
    } else {
        // The decay counts frames, not seconds: about 69 frames without following halve the value.
        handPositionsSpeed_ *= 0.99f;
        currentFrameSpeed_ = defaultCurrentFrameSpeed;
    }
}

void HandMovementController::Follow(double time) {
    const Engine::Vector3 position = GetTransform()->Position();
    if (!handPosistions_.empty() && handPosistions_.back().time >= time) handPosistions_.back() = {time, position};
    else handPosistions_.push_back({time, position});
    // With a limit of 1 s and the newest sample at 10.0, a sample at 8.9 is dropped and one at 9.0
    // stays.
    while (handPosistions_.size() > 2 &&
           handPosistions_.back().time > handPosistions_.front().time + maxTimeToStorePositions)
        handPosistions_.pop_front();

    const size_t n = handPosistions_.size();
    if (n >= 3) {
        double length = 0.0;
        for (size_t i = 1; i < n; ++i)
            length += Engine::Vector3::Distance(handPosistions_[i].position, handPosistions_[i - 1].position);
        // Path length, not net displacement: moving 0.1 m out and back within 0.2 s gives 0.2 /
        // 0.2 = 1 m/s, although the hand ends where it began. With fewer than three samples the
        // earlier value stays.
        handPositionsSpeed_ = static_cast<float>(length / (handPosistions_.back().time - handPosistions_.front().time));
    }
    if (n >= 2) {
        const TimedPosition& newest = handPosistions_[n - 1];
        const TimedPosition& previous = handPosistions_[n - 2];
        currentFrameSpeed_ = static_cast<float>(Engine::Vector3::Distance(newest.position, previous.position) /
                                                (newest.time - previous.time));
    }
}

Engine::Vector3 HandMovementController::GetPreviousHandPosition() const {
    if (handPosistions_.size() < 2) return Engine::Vector3();
    const Engine::Vector3 newest = handPosistions_.back().position;
    // The test runs before the decrement, so four samples visit indices 2, 1 and 0, and the
    // unsigned index stays in range inside the body.
    for (size_t i = handPosistions_.size() - 1; i-- > 0;)
        if (handPosistions_[i].position != newest) return handPosistions_[i].position;
    return handPosistions_.front().position;
}

Engine::Vector3 HandMovementController::GetPreviousHandPosition(float timeDiferrence) const {
    if (handPosistions_.size() < 2) return Engine::Vector3();
    const double limit = handPosistions_.back().time - timeDiferrence;
    // Starts at the newest sample, so a difference of 0 returns the newest position. With times
    // 1.0, 1.1 and 1.2 and a difference of 0.15, the limit is 1.05 and the sample at 1.0 is
    // returned.
    for (size_t i = handPosistions_.size(); i-- > 0;)
        if (handPosistions_[i].time <= limit) return handPosistions_[i].position;
    return handPosistions_.front().position;
}

Engine::Vector3 HandMovementController::GetAverageDirection(float timeDiferrence) const {
    if (handPosistions_.size() < 2) return Engine::Vector3();
    const double newest = handPosistions_.back().time;
    Engine::Vector3 sum;
    int steps = 0;
    for (size_t node = handPosistions_.size() - 2;; --node) {
        // Times fall along this walk, so the first step that is too old ends it. With times 1.0,
        // 1.1 and 1.2 and a difference of 0.15, only the step from 1.1 to 1.2 counts.
        if (!(newest < handPosistions_[node].time + timeDiferrence)) break;
        sum += handPosistions_[node + 1].position - handPosistions_[node].position;
        ++steps;
        // The loop has to leave here, because decrementing an unsigned zero would wrap round to a
        // huge index.
        if (node == 0) break;
    }
    return steps == 0 ? sum : sum / static_cast<float>(steps);
}

}  // namespace Velmora

VELMORA_COMPONENT(Velmora::HandMovementController);
