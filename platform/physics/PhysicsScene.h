// PhysicsScene: the colliders of one world, the queries on them, and the trigger pass that runs
// once per fixed step of that world (its onFixedStep stage). A world's scene exists while at least
// one of its colliders is enabled; colliders join and leave it by themselves.
// The scene keeps every collider's world shape and box in a broad phase (a BoundsTree for the
// triggers and one for the rest), and brings it up to date before each query and fixed step,
// recomputing only the shapes whose transform or authored values changed: the transforms tell
// the scene when they move (Transform::SetPoseWatch), and the authored values are compared only
// after one was edited (Collider::EditCount). A query gathers the colliders whose kept box it may
// meet and decides on them in creation order; the trigger pass tests again only the candidate
// pairs (two leaves that touch) of which a collider changed, and queries the trees only for the
// colliders that left their leaf. So costs grow with what is near and what moved, not with the
// square of the colliders (nor with the colliders that stand still), and nothing allocates beyond
// the caller's result vector (whose capacity is reused) once the scene's own lists have grown.
// Promises:
//  - Raycast gives the nearest hit (ties go to the earlier-created collider);
//  - RaycastAll gives every collider the ray meets within maxDistance, one hit each (its first
//    entry point), sorted by distance, ties in creation order;
//  - a ray whose origin is inside a collider does not hit that collider;
//  - OverlapSphere gives the colliders whose shape touches the sphere, in creation order;
//  - a collider whose world box is not a number (a NaN in its pose or size) touches nothing.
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
#include "platform/physics/BoundsTree.h"
#include "platform/physics/Collider.h"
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
        uint64_t sa, sb;          // their creation serials: the pair's key, valid even after one is gone
        bool enteredA, enteredB;  // whether that side's object has heard the enter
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
    // Overlapping pairs and candidates that the pass keeps room for, per collider in the scene.
    static constexpr size_t PAIRS_PER_COLLIDER = 2;
    static constexpr size_t CANDIDATES_PER_COLLIDER = 8;
    // Room in every list and tree for the colliders in the scene and their pairs.
    void MakeRoom();

    // What the scene keeps of a collider, in a slot that is the collider's own while it is in the
    // scene (slots are reused, never moved). A refresh reads the watch of every collider, so it is
    // kept small and apart from the shape.
    // A collider's transform is watched (Transform::SetPoseWatch) with the first of the slots of
    // the colliders on it as its tag; they are linked through nextOnTransform.
    struct Watch {
        Collider* collider = nullptr;  // null: a free slot
        Collider::ShapeInputs inputs;
        int32_t leaf = BoundsTree::NONE;  // NONE before the first refresh, or while the box is not a number
        int32_t nextOnTransform = BoundsTree::NONE;
        uint8_t kind = 0;
        bool dirty = false;     // listed in dirty_: the shape is to be made (again) at the next refresh
        bool trigger = false;   // isTrigger when the shape was made: the tree it is in
        bool moved = false;     // changed since the last trigger pass
        bool relinked = false;  // its leaf's box changed (or the slot was let go) since the last pass
    };
    struct Kept {
        PhysicsShape shape;
        Bounds bounds;
        uint64_t serial = 0;
        const GameObject* object = nullptr;
    };

    // Brings every kept shape and the trees up to date with the colliders as they are now.
    void Refresh() const;
    void MarkDirty(int32_t slot) const;
    // Makes the slot's shape from its collider as it is now, and moves its leaf.
    void Reshape(size_t slot) const;
    // The slots of the colliders whose kept box the ray may meet (or that touch the box), in
    // creation order, into gathered_.
    void GatherRay(const Ray& ray, float maxDistance, bool triggers) const;
    void GatherBox(const Bounds& box, bool triggers) const;
    BoundsTree& TreeOf(bool trigger) const { return trigger ? triggerTree_ : solidTree_; }

    void Simulate();
    // Brings the candidates up to date with the relinked slots.
    void UpdateCandidates();
    // The overlapping pairs in key order: the last step's where neither collider changed, and
    // the candidates of which a collider changed, tested.
    void FindPairs();
    Pair* FindPair(uint64_t sa, uint64_t sb);
    // Tells every listener on self's object about other.
    void Deliver(const Ref<Collider>& self, const Ref<Collider>& other, Callback what);
    // Sends the queued exits, and those that their callbacks cause, in order.
    void FlushExits();

    World* world_;
    std::vector<Collider*> colliders_;
    std::vector<Pair> pairs_;
    int busy_ = 0;  // trigger callbacks in progress: the scene must outlive them
    // The broad phase, caught up lazily by const queries too.
    mutable std::vector<Watch> watches_;
    mutable std::vector<Kept> kept_;
    std::vector<int32_t> freeSlots_;
    mutable BoundsTree solidTree_;
    mutable BoundsTree triggerTree_;
    mutable std::vector<int32_t> moved_;     // slots changed since the last trigger pass
    mutable std::vector<int32_t> relinked_;  // slots whose candidates are to be found again
    mutable std::vector<int32_t> dirty_;     // slots joined or moved by their transform since the last refresh
    mutable uint64_t refreshedEdits_ = 0;    // Collider::EditCount at the last refresh
    // Candidate pairs, in key order: two colliders on different objects, one a trigger at least,
    // whose leaves' boxes touch. Every overlapping pair is one (a leaf's box holds its shape's),
    // and they change only when a leaf's box does (a collider moved out of it, joined, left or
    // turned trigger or solid): so a step tests the candidates of the colliders that changed and
    // queries the trees for the few whose leaf changed.
    struct Candidate {
        uint64_t sa, sb;  // creation serials, the earlier first
        int32_t a, b;     // their slots
    };
    std::vector<Candidate> candidates_;
    std::vector<Candidate> newCandidates_;
    std::vector<Candidate> mergedCandidates_;
    mutable std::vector<int32_t> gathered_;
    // Scratch of the trigger pass, kept so a step allocates nothing once warmed up.
    std::vector<Pair> fresh_;
    std::vector<Pair> found_;
    std::vector<EndedPair> pendingExits_;  // exits not yet sent, from flushHead_ on
    size_t flushHead_ = 0;
    std::vector<std::pair<uint64_t, uint64_t>> keys_;
};

}  // namespace Engine
