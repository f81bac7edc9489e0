// PhysicsScene: the colliders of one world, the queries on them, and the trigger pass that runs
// once per fixed step of that world (its onFixedStep stage). A world's scene exists while at least
// one of its colliders is enabled; colliders join and leave it by themselves.
// Queries consider the colliders in creation order and allocate nothing beyond the caller's
// result vector (whose capacity is reused). Every collider's shape is checked against its world
// bounds first. Promises:
//  - Raycast gives the nearest hit (ties go to the earlier-created collider);
//  - RaycastAll gives every collider the ray meets within maxDistance, one hit each (its first
//    entry point), sorted by distance, ties in creation order;
//  - a ray whose origin is inside a collider does not hit that collider;
//  - OverlapSphere gives the colliders whose shape touches the sphere, in creation order.
// Trigger pass (see ITriggerListener for what listeners receive): pairs are every two colliders on
// different objects of which at least one is a trigger and whose shapes overlap (on any layers).
// Within a step the exits of pairs that stopped overlapping go first, then enters and stays, each in
// pair order (by the creation order of the earlier collider, then of the later one); for each pair,
// the earlier collider's object hears first. A collider that leaves the scene ends its pairs with
// an exit to each side that had heard the enter: at once, or, when that happens inside a trigger
// callback, as soon as the object being told has heard it (a collider destroyed inside a callback
// still ends its pairs at once, while it is whole). So every listener hears an enter before its
// exit, callbacks may move, enable, disable or destroy colliders, and nothing reaches a destroyed
// object.
#pragma once

#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "platform/math/Ray.h"
#include "platform/math/Vector3.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/PhysicsShape.h"
#include "platform/physics/QueryTriggerInteraction.h"
#include "platform/physics/RaycastHit.h"

namespace Engine {

class Collider;
class World;

class PhysicsScene {
public:
    static constexpr float INFINITE_DISTANCE = std::numeric_limits<float>::infinity();

    // The scene of a world; null while the world has no enabled collider.
    static PhysicsScene* Find(const World* world);

    PhysicsScene(const PhysicsScene&) = delete;
    PhysicsScene& operator=(const PhysicsScene&) = delete;

    World* GetWorld() const { return world_; }
    // The colliders in the scene, in creation order.
    const std::vector<Collider*>& Colliders() const { return colliders_; }

    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = INFINITE_DISTANCE,
                 LayerMask layerMask = LayerMask::Everything(),
                 QueryTriggerInteraction queryTriggers = QueryTriggerInteraction::UseGlobal) const;
    // Fills results (cleared first); returns the number of hits.
    size_t RaycastAll(const Ray& ray, std::vector<RaycastHit>& results, float maxDistance = INFINITE_DISTANCE,
                      LayerMask layerMask = LayerMask::Everything(),
                      QueryTriggerInteraction queryTriggers = QueryTriggerInteraction::UseGlobal) const;
    // Fills results (cleared first); returns the number of colliders. A negative radius finds nothing.
    size_t OverlapSphere(const Vector3& position, float radius, std::vector<Collider*>& results,
                         LayerMask layerMask = LayerMask::Everything(),
                         QueryTriggerInteraction queryTriggers = QueryTriggerInteraction::UseGlobal) const;

    // Trigger pairs overlapping as of the last fixed step (and still in the scene).
    size_t TriggerPairCount() const { return pairs_.size(); }

private:
    friend class Collider;

    struct Pair {
        Collider* a;  // the earlier-created collider
        Collider* b;
        uint64_t sa, sb;  // their creation serials: the pair's key, valid even after one is gone
        bool enteredA, enteredB;  // whether that side's object has heard the enter
    };
    struct Candidate {
        Collider* collider;
        GameObject* object;
        PhysicsShape shape;
        Bounds bounds;
        bool trigger;
    };
    struct EndedPair {
        Ref<Collider> a, b;
        bool toA, toB;
    };
    enum class Callback : uint8_t { Enter, Stay, Exit };

    explicit PhysicsScene(World* world) : world_(world) {}
    static void Register(Collider* c);
    static void Unregister(Collider* c);
    static void ReleaseIfIdle(PhysicsScene* scene);

    void Simulate();
    Pair* FindPair(uint64_t sa, uint64_t sb);
    // Tells every listener on self's object about other.
    void Deliver(const Ref<Collider>& self, const Ref<Collider>& other, Callback what);
    // Sends the queued exits, and those that their callbacks cause, in order.
    void FlushExits();

    World* world_;
    std::vector<Collider*> colliders_;
    std::vector<Pair> pairs_;
    int busy_ = 0;  // trigger callbacks in progress: the scene must outlive them
    // Scratch of the trigger pass, kept so a step allocates nothing once warmed up.
    std::vector<Candidate> candidates_;
    std::vector<Pair> found_;
    std::vector<EndedPair> pendingExits_;  // exits not yet sent, from flushHead_ on
    size_t flushHead_ = 0;
    std::vector<std::pair<uint64_t, uint64_t>> keys_;
};

}  // namespace Engine
