/*
 * Samples one hand into a path of spaced points and trades that path for a vortex. Each sample
 * goes to the existing vortices first, and one they take never joins the path. Play must come
 * first, as it picks the hand and starts the tracking that Update checks.
 */
#include "interactivity/energy/VortexDrawerInteraction.h"

#include <algorithm>

#include "interactivity/energy/HandDrawing.h"
#include "interactivity/energy/VorticesManager.h"
#include "platform/reflect/Registry.h"

namespace Velmora {

using Engine::Vector3;

void VortexDrawerInteraction::Awake() {
    storedPositions.reserve(static_cast<size_t>(std::max(0, maxAmountOfPointsToTrack)) + 1);
}

void VortexDrawerInteraction::Play() {
    controller = HandDrawing::DrawingHand(handController);
    // Starting from the present palm position means the first sample needs a full
    // minSeparationDistance of movement.
    if (const HandController* c = controller.Get()) lastPositionUsed = c->HandPosition();
    isTrackingHands = true;
    if (VorticesManager* manager = VorticesManager::Instance()) manager->isSpawningVortices = true;
}

void VortexDrawerInteraction::ShutDown() {
    isTrackingHands = false;
    SetEnabled(false);
    if (VorticesManager* manager = VorticesManager::Instance()) manager->ClearVortices();
}

bool VortexDrawerInteraction::ClearOfRecentPoints(const Vector3& p) const {
    const size_t recent = static_cast<size_t>(std::max(0, collisionDetectionPoints));
    // With 25 stored points and 10 to check, the scan covers indices 15 to 24; the comparison
    // keeps the unsigned subtraction from wrapping on a short path.
    const size_t from = storedPositions.size() > recent ? storedPositions.size() - recent : 0;
    for (size_t i = from; i < storedPositions.size(); ++i)
        if (Vector3::Distance(p, storedPositions[i]) < minSeparationDistance) return false;
    return true;
}

void VortexDrawerInteraction::Update() {
    if (!HandDrawing::MayAct(false) || !isTrackingHands) return;
    const HandController* c = controller.Get();
    if (!c || !c->IsTracked()) return;
    VorticesManager* manager = VorticesManager::Instance();

    const Vector3 p = c->HandPosition();
    const bool moved = Vector3::Distance(p, lastPositionUsed) >= minSeparationDistance;
    if (moved) lastPositionUsed = p;
    // Runs even when the hand has not moved, so a vortex is offered the old sample again.
    const bool captured = manager && manager->UpdateVorticesHandPosition(lastPositionUsed);
    if (!moved || captured || !ClearOfRecentPoints(p)) return;

    storedPositions.push_back(lastPositionUsed);
    const size_t keep = static_cast<size_t>(std::max(0, maxAmountOfPointsToTrack));
    if (storedPositions.size() > keep)
        storedPositions.erase(storedPositions.begin(),
                              storedPositions.begin() + static_cast<std::ptrdiff_t>(storedPositions.size() - keep));
    // A refusal keeps the path, so the next point brings another attempt with the whole path, its
    // oldest points dropping off once the limit is reached.
    if (static_cast<int>(storedPositions.size()) >= requiredPointsToDraw && manager &&
        manager->CreateNewVortex(storedPositions))
        storedPositions.clear();
}

}  // namespace Velmora

VELMORA_COMPONENT(Velmora::VortexDrawerInteraction);
