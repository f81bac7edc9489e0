// TriggerEvents: an interaction that fires an authored event once a hand has dwelt long enough in
// its trigger volumes. Play enables its colliders and ShutDown disables them (missing ones are
// skipped); neither resets the dwell time. Every physics step in which another collider is inside
// one of its volumes adds the step's time to timer (two colliders inside add it twice); the step in
// which timer reaches timeToFullyActivate fires triggerEvents, once in the component's life.
//
// The physics engine tells the components on a collider's own object about its volume, so the
// colliders belong on this component's object.
#pragma once

#include <vector>

#include "interactivity/IInteraction.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ITriggerListener.h"
#include "platform/reflect/AuthoredEvent.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace Velmora {

class TriggerEvents final : public Engine::Component, public IInteraction, public Engine::ITriggerListener {
public:
    float timeToFullyActivate = 1.0f;
    Engine::AuthoredEvent triggerEvents;
    std::vector<Engine::Ref<Engine::Collider>> colliders;
    float timer = 0.0f;
    bool isFullyActivated = false;

    // timer / timeToFullyActivate, not clamped.
    float ActivationCompletion() const { return timer / timeToFullyActivate; }

    void Play() override;
    void ShutDown() override;

    // A collider inside one of the volumes for this physics step (the first one too).
    void OnTriggerEnter(Engine::Collider* other) override { Dwell(other); }
    void OnTriggerStay(Engine::Collider* other) override { Dwell(other); }

    template <class V>
    void Visit(V& v) {
        v("timeToFullyActivate", timeToFullyActivate);
        v("triggerEvents", triggerEvents);
        v("colliders", colliders);
    }

private:
    void Dwell(Engine::Collider* other);
    void SetColliders(bool enabled);
};

}  // namespace Velmora
