// VortexDrawerInteraction: the viewer draws vortices with one hand. From Play on (which lets the
// VorticesManager spawn) it samples the tracked hand's palm whenever it has moved at least
// minSeparationDistance since the last sample. Every frame the last sample is offered to the
// vortices, so circling inside one feeds it; a sample that no vortex took, and that keeps
// minSeparationDistance from each of the last collisionDetectionPoints stored points, extends the
// drawn path (at most maxAmountOfPointsToTrack points, oldest dropped). Once the path has
// requiredPointsToDraw points the manager is asked to make a vortex of it; when it does, the path
// starts over. Nothing happens while interactivity is paused or the hand is not tracked: a loop
// too small never gathers enough points clear of each other, and going back and forth over one
// stretch adds none. ShutDown stops the drawing and fades every vortex out.
#pragma once

#include <vector>

#include "input/Hand.h"
#include "input/HandController.h"
#include "interactivity/IInteraction.h"
#include "platform/math/Vector3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace Velmora {

class VortexDrawerInteraction final : public Engine::Component, public IInteraction {
public:
    // ---- authored
    Hand handController = Hand::Left;
    int requiredPointsToDraw = 10;
    int maxAmountOfPointsToTrack = 30;
    float minSeparationDistance = 0.1f;
    int collisionDetectionPoints = 10;

    // ---- state
    bool isTrackingHands = false;
    Engine::Vector3 lastPositionUsed;
    std::vector<Engine::Vector3> storedPositions;  // oldest first

    HandController* Controller() const { return controller.Get(); }

    void Play() override;
    void ShutDown() override;

    void Awake() override;
    void Update() override;

    template <class V>
    void Visit(V& v) {
        v("handController", handController);
        v("requiredPointsToDraw", requiredPointsToDraw);
        v("maxAmountOfPointsToTrack", maxAmountOfPointsToTrack);
        v("minSeparationDistance", minSeparationDistance);
        v("collisionDetectionPoints", collisionDetectionPoints);
    }

private:
    bool ClearOfRecentPoints(const Engine::Vector3& p) const;

    Engine::Ref<HandController> controller;
};

}  // namespace Velmora
