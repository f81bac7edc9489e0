// ITriggerListener: implemented by components that want to hear about trigger volumes. Once per
// fixed step, for every pair of overlapping colliders of which at least one is a trigger, the
// components on each collider's own object that implement this get, with the other collider:
//   OnTriggerEnter on the first step of the overlap, OnTriggerStay on every later step of it, and
//   OnTriggerExit on the first step without it — or at once, when either collider is disabled, its
//   object deactivated or destroyed, its scene unloaded or its world shut down (the other collider
//   is still valid during that call; see PhysicsScene for callbacks that end a pair).
// Listeners hear these whether or not they are enabled themselves, so a disabled component can
// react by enabling itself. The operations do nothing unless overridden.
#pragma once

namespace Engine {

class Collider;

class ITriggerListener {
public:
    virtual ~ITriggerListener() = default;
    virtual void OnTriggerEnter(Collider* /*other*/) {}
    virtual void OnTriggerStay(Collider* /*other*/) {}
    virtual void OnTriggerExit(Collider* /*other*/) {}
};

}  // namespace Engine
