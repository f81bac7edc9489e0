// Resting rays: a Raycaster casts one ray every frame and tells the receiver on the object it rests
// on when the ray comes and goes; a SingleRaycastTarget answers to one ray at a time.
//
// Raycaster, every frame: a ray from its position along its forward, as far as `range` when
// `hasRange` (else without limit), against `layersToHit`.
//  - No hit: the current receiver, if any, gets OnRaycastExit and is forgotten.
//  - A hit on an object with an iRaycastReceiver (on the hit collider's own object) that is not the
//    current one: the old one gets OnRaycastExit first, then the new one OnRaycastEnter.
//  - A hit on an object without a receiver changes nothing: the current receiver stays current.
// With `followHandPointer` the raycaster first stands where that hand points from (a bare hand's
// pointer pose, a controller's own object) while the hand is tracked; untracked, it keeps its place.
//
// SingleRaycastTarget: an enter while another ray is current is ignored; otherwise that ray becomes
// current and TriggerEnter runs. An exit of any ray but the current one is ignored; otherwise the
// target forgets it and TriggerExit runs.
#pragma once

#include "input/Hand.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/RaycastHit.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace Velmora {

class Raycaster;

class iRaycastReceiver {
public:
    virtual ~iRaycastReceiver() = default;
    virtual void OnRaycastEnter(Raycaster* raycaster) = 0;
    virtual void OnRaycastExit(Raycaster* raycaster) = 0;
};

class Raycaster final : public Engine::Component {
public:
    // ---- authored
    bool hasRange = false;
    float range = 10.0f;
    Engine::LayerMask layersToHit = Engine::LayerMask::Everything();
    bool followHandPointer = false;
    Hand hand = Hand::Right;

    // ---- state
    Engine::RaycastHit hit;

    iRaycastReceiver* CurrentReceiver() const { return currentRaycastReceiver.Get(); }

    void Update() override;

    template <class V>
    void Visit(V& v) {
        v("hasRange", hasRange);
        v("range", range);
        v("layersToHit", layersToHit.value);
        v("followHandPointer", followHandPointer);
        v("hand", hand);
    }

private:
    void FollowHand();

    Engine::Ref<iRaycastReceiver> currentRaycastReceiver;
};

class SingleRaycastTarget : public Engine::Component, public iRaycastReceiver {
public:
    void OnRaycastEnter(Raycaster* raycaster) override;
    void OnRaycastExit(Raycaster* raycaster) override;

    Raycaster* CurrentRaycaster() const { return currentRaycaster.Get(); }

protected:
    virtual void TriggerEnter() = 0;
    virtual void TriggerExit() = 0;

    Engine::Ref<Raycaster> currentRaycaster;
};

}  // namespace Velmora
