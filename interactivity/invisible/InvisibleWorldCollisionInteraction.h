// InvisibleWorldCollisionInteraction: the touch surface of the invisible world. It sits on an object
// with a trigger collider (taken at creation) and is switched off until the moment plays it
// (ShutDown switches it off again). The physics steps tell it which collider entered the volume; once
// that same collider has stayed inside for a step, the next frame (while it is on and interactivity
// is not paused) raises the current InteractivityManager's OnInvisibleWorldCollision with the touch
// point — the point of the entering collider nearest to the centre of this volume's bounds — and
// forgets the entry. So a collider touches once per entry, however long it rests inside; an entry
// confirmed while interactivity is paused is dropped. Trigger reports are heard while it is off
// too: a collider that entered then and is still inside touches when the moment plays it; one that
// has left by then does not. Each touch notes "InvisibleWorld"
// "Touched" in the run journal: the surface (this object's name), the hand (from the touching
// collider's HandSpeedProxy or HandController; "None" for anything else) and the point.
#pragma once

#include "interactivity/IInteraction.h"
#include "platform/math/Vector3.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ITriggerListener.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace Velmora {

class InvisibleWorldCollisionInteraction final : public Engine::Component,
                                                 public IInteraction,
                                                 public Engine::ITriggerListener {
public:
    void Play() override;
    void ShutDown() override;

    Engine::Collider* OwnCollider() const { return collider.Get(); }
    // The touch point for a collider touching this volume.
    Engine::Vector3 TouchPoint(const Engine::Collider& other) const;

    void Awake() override;
    void Update() override;

    void OnTriggerEnter(Engine::Collider* other) override;
    void OnTriggerStay(Engine::Collider* other) override;
    void OnTriggerExit(Engine::Collider* other) override;

    template <class V>
    void Visit(V&) {}

private:
    Engine::Ref<Engine::Collider> collider;
    Engine::Ref<Engine::Collider> triggerEnterCollider;
    Engine::Ref<Engine::Collider> triggerStayCollider;
};

}  // namespace Velmora
