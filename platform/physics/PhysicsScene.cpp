#include "platform/physics/PhysicsScene.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <iterator>
#include <memory>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/ITriggerListener.h"
#include "platform/physics/Physics.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/World.h"

namespace Engine {

namespace {

// Never freed: colliders of a world that outlives static destruction may still leave their scene.
std::vector<std::unique_ptr<PhysicsScene>>& Scenes() {
    static auto* scenes = new std::vector<std::unique_ptr<PhysicsScene>>();
    return *scenes;
}

bool BySerial(const Collider* c, uint64_t serial) { return c->CreationSerial() < serial; }

bool KeyLess(uint64_t a1, uint64_t b1, uint64_t a2, uint64_t b2) { return a1 != a2 ? a1 < a2 : b1 < b2; }

enum Kind : uint8_t { BOX, SPHERE, CAPSULE, OTHER };

uint8_t KindOf(const Collider* c) {
    if (dynamic_cast<const BoxCollider*>(c)) return BOX;
    if (dynamic_cast<const SphereCollider*>(c)) return SPHERE;
    if (dynamic_cast<const CapsuleCollider*>(c)) return CAPSULE;
    return OTHER;
}

// Bit for bit, so that any change (even of a zero's sign) makes a new shape.
bool Same(const Collider::ShapeInputs& x, const Collider::ShapeInputs& y) {
    auto bits = [](float f) { return std::bit_cast<uint32_t>(f); };
    return bits(x.center.x) == bits(y.center.x) && bits(x.center.y) == bits(y.center.y) &&
           bits(x.center.z) == bits(y.center.z) && bits(x.extents.x) == bits(y.extents.x) &&
           bits(x.extents.y) == bits(y.extents.y) && bits(x.extents.z) == bits(y.extents.z) &&
           x.direction == y.direction;
}

// The kinds are final: these calls need no virtual dispatch, which counts in a loop over every collider.
Collider::ShapeInputs InputsOf(uint8_t kind, const Collider* c) {
    switch (kind) {
        case BOX:
            return static_cast<const BoxCollider*>(c)->Inputs();
        case SPHERE:
            return static_cast<const SphereCollider*>(c)->Inputs();
        case CAPSULE:
            return static_cast<const CapsuleCollider*>(c)->Inputs();
        default:
            return c->Inputs();
    }
}

bool SameInputs(uint8_t kind, const Collider* c, const Collider::ShapeInputs& kept) {
    switch (kind) {
        case BOX:
            return Same(static_cast<const BoxCollider*>(c)->Inputs(), kept);
        case SPHERE:
            return Same(static_cast<const SphereCollider*>(c)->Inputs(), kept);
        case CAPSULE:
            return Same(static_cast<const CapsuleCollider*>(c)->Inputs(), kept);
        default:
            return Same(c->Inputs(), kept);
    }
}

bool HasNaN(const Bounds& b) {
    const Vector3 lo = b.Min(), hi = b.Max();
    return std::isnan(lo.x) || std::isnan(lo.y) || std::isnan(lo.z) || std::isnan(hi.x) || std::isnan(hi.y) ||
           std::isnan(hi.z);
}

bool HitsTriggers(QueryTriggerInteraction q) {
    return q == QueryTriggerInteraction::Collide ||
           (q == QueryTriggerInteraction::UseGlobal && Physics::QueriesHitTriggers());
}

bool Accepts(const Collider* c, LayerMask mask, bool triggers) {
    return (triggers || !c->isTrigger) && mask.Contains(c->GetLayer());
}

// Whether the collider is being destroyed (it or its object), rather than disabled.
bool BeingDestroyed(Collider* c) {
    GameObject* go = c->GetGameObject();
    if (c->IsDestroyRequested() || go->IsDestroyRequested()) return true;
    // A component destroyed at once is no longer among its object's live components.
    return !go->ForEachInChildren(true, [c](Component* x) { return x == c; });
}

}  // namespace

PhysicsScene* PhysicsScene::Find(const World* world) {
    if (!world) return nullptr;
    for (auto& s : Scenes())
        if (s->world_ == world) return s.get();
    return nullptr;
}

// ---------------------------------------------------------------- membership

void PhysicsScene::Register(Collider* c) {
    if (c->inScene_) return;
    World* world = c->GetGameObject()->GetWorld();
    PhysicsScene* scene = Find(world);
    if (!scene) {
        Scenes().push_back(std::unique_ptr<PhysicsScene>(new PhysicsScene(world)));
        scene = Scenes().back().get();
        world->onFixedStep.Subscribe(scene, &PhysicsScene::Simulate);
    }
    auto& list = scene->colliders_;
    list.insert(std::lower_bound(list.begin(), list.end(), c->CreationSerial(), BySerial), c);
    c->inScene_ = true;
    scene->MakeRoom();
    // A slot of its own; its shape is made at the next refresh, where it counts as changed.
    int32_t slot;
    if (scene->freeSlots_.empty()) {
        slot = static_cast<int32_t>(scene->watches_.size());
        scene->watches_.emplace_back();
        scene->kept_.emplace_back();
    } else {
        slot = scene->freeSlots_.back();
        scene->freeSlots_.pop_back();
    }
    Watch& w = scene->watches_[static_cast<size_t>(slot)];
    const bool relinked = w.relinked, dirty = w.dirty;  // a slot let go may still be listed
    w = Watch{};
    w.relinked = relinked;
    w.dirty = dirty;
    w.collider = c;
    w.kind = KindOf(c);
    Transform* t = c->GetTransform();
    w.nextOnTransform = t->PoseWatch();
    t->SetPoseWatch(slot);
    Kept& k = scene->kept_[static_cast<size_t>(slot)];
    k.serial = c->CreationSerial();
    k.object = c->GetGameObject();
    c->slot_ = slot;
    scene->MarkDirty(slot);  // its shape is made at the next refresh
}

void PhysicsScene::Unregister(Collider* c) {
    if (!c->inScene_) return;
    c->inScene_ = false;
    PhysicsScene* scene = Find(c->GetGameObject()->GetWorld());
    if (!scene) return;
    auto& list = scene->colliders_;
    auto it = std::lower_bound(list.begin(), list.end(), c->CreationSerial(), BySerial);
    if (it != list.end() && *it == c) list.erase(it);
    Watch& w = scene->watches_[static_cast<size_t>(c->slot_)];
    Transform* t = c->GetTransform();
    if (t->PoseWatch() == c->slot_) {
        t->SetPoseWatch(w.nextOnTransform);
    } else {
        int32_t s = t->PoseWatch();
        while (s != BoundsTree::NONE && scene->watches_[static_cast<size_t>(s)].nextOnTransform != c->slot_)
            s = scene->watches_[static_cast<size_t>(s)].nextOnTransform;
        if (s != BoundsTree::NONE) scene->watches_[static_cast<size_t>(s)].nextOnTransform = w.nextOnTransform;
    }
    if (w.leaf != BoundsTree::NONE) scene->TreeOf(w.trigger).Remove(w.leaf);
    if (w.moved) {
        auto& moved = scene->moved_;
        moved.erase(std::find(moved.begin(), moved.end(), c->slot_));
    }
    // Its candidates go at the next pass, as the slot is relinked.
    const bool relinked = w.relinked, dirty = w.dirty;
    w = Watch{};
    w.relinked = true;
    w.dirty = dirty;
    if (!relinked) scene->relinked_.push_back(c->slot_);
    scene->freeSlots_.push_back(c->slot_);
    c->slot_ = -1;

    auto& pairs = scene->pairs_;
    const size_t before = scene->pendingExits_.size();
    for (const Pair& p : pairs)
        if ((p.a == c || p.b == c) && (p.enteredA || p.enteredB))
            scene->pendingExits_.push_back({p.a, p.b, p.enteredA, p.enteredB});
    pairs.erase(std::remove_if(pairs.begin(), pairs.end(), [c](const Pair& p) { return p.a == c || p.b == c; }),
                pairs.end());
    // Outside callbacks the exits go out now. Inside one they wait until the object being told has
    // heard it all, so each of its listeners hears the enter before the exit, unless the collider
    // is going away right now: then they must go while it is still whole.
    if (scene->busy_ == 0 || (scene->pendingExits_.size() > before && BeingDestroyed(c))) {
        ++scene->busy_;
        scene->FlushExits();
        --scene->busy_;
    }
    ReleaseIfIdle(scene);
}

void PhysicsScene::MakeRoom() {
    // Grown here, as colliders join (while scenes are built), with room to spare, rather than in a
    // fixed step or a query when the overlaps or the hits reach a new high.
    const size_t n = colliders_.size();
    if (watches_.capacity() >= n && pairs_.capacity() >= PAIRS_PER_COLLIDER * n) return;
    const size_t room = 2 * n + 16;
    watches_.reserve(room);
    kept_.reserve(room);
    freeSlots_.reserve(room);
    moved_.reserve(room);
    relinked_.reserve(room);
    dirty_.reserve(room);
    for (auto* list : {&candidates_, &newCandidates_, &mergedCandidates_})
        list->reserve(CANDIDATES_PER_COLLIDER * room);
    gathered_.reserve(room);
    solidTree_.Reserve(room);
    triggerTree_.Reserve(room);
    for (auto* pairs : {&pairs_, &fresh_, &found_}) pairs->reserve(PAIRS_PER_COLLIDER * room);
    pendingExits_.reserve(PAIRS_PER_COLLIDER * room);
    keys_.reserve(PAIRS_PER_COLLIDER * room);
}

void PhysicsScene::ReleaseIfIdle(PhysicsScene* scene) {
    if (!scene->colliders_.empty() || scene->busy_ > 0) return;
    scene->world_->onFixedStep.Unsubscribe(scene, &PhysicsScene::Simulate);
    auto& all = Scenes();
    all.erase(std::find_if(all.begin(), all.end(), [scene](const auto& s) { return s.get() == scene; }));
}

// ---------------------------------------------------------------- broad phase

void PhysicsScene::Refresh() const {
    // The poses that moved come from the world's list of watched transforms, and whether an
    // authored value may have changed from the colliders' edit count, so a refresh costs only
    // what changed; only after an edit are all the authored values compared, slot by slot.
    const std::vector<Transform*>& changed = world_->ChangedWatchedPoses();
    if (!changed.empty()) {
        for (const Transform* t : changed)
            for (int32_t s = t->PoseWatch(); s != BoundsTree::NONE;
                 s = watches_[static_cast<size_t>(s)].nextOnTransform)
                MarkDirty(s);
        world_->ClearChangedWatchedPoses();  // every shape of them is made again below, reading the pose
    }
    const uint64_t edits = Collider::EditCount();
    if (edits != refreshedEdits_) {
        refreshedEdits_ = edits;
        for (size_t slot = 0; slot < watches_.size(); ++slot) {
            const Watch& w = watches_[slot];
            const Collider* c = w.collider;
            if (!c) continue;
            if (!w.dirty && w.trigger == c->isTrigger && SameInputs(w.kind, c, w.inputs)) continue;
            Reshape(slot);
        }
    } else {
        for (int32_t slot : dirty_)
            if (watches_[static_cast<size_t>(slot)].collider && watches_[static_cast<size_t>(slot)].dirty)
                Reshape(static_cast<size_t>(slot));
    }
    for (int32_t slot : dirty_) watches_[static_cast<size_t>(slot)].dirty = false;
    dirty_.clear();
}

void PhysicsScene::MarkDirty(int32_t slot) const {
    Watch& w = watches_[static_cast<size_t>(slot)];
    if (w.dirty) return;
    w.dirty = true;
    dirty_.push_back(slot);
}

void PhysicsScene::Reshape(size_t slot) const {
    Watch& w = watches_[slot];
    const Collider* c = w.collider;
    Kept& k = kept_[slot];
    k.shape = c->WorldShape();
    k.bounds = k.shape.GetBounds();
    w.inputs = InputsOf(w.kind, c);
    w.dirty = false;
    // A box that is not a number touches nothing (as every test on it says), and in a tree
    // it would spoil the boxes above it: it stays out.
    const bool boxed = !HasNaN(k.bounds);
    bool relink = false;
    if (w.leaf != BoundsTree::NONE && (w.trigger != c->isTrigger || !boxed)) {
        TreeOf(w.trigger).Remove(w.leaf);
        w.leaf = BoundsTree::NONE;
        relink = true;
    }
    w.trigger = c->isTrigger;
    if (boxed && w.leaf == BoundsTree::NONE) {
        w.leaf = TreeOf(w.trigger).Insert(k.bounds, static_cast<int32_t>(slot));
        relink = true;
    } else if (boxed) {
        relink = TreeOf(w.trigger).Move(w.leaf, k.bounds) || relink;
    }
    if (relink && !w.relinked) {
        w.relinked = true;
        relinked_.push_back(static_cast<int32_t>(slot));
    }
    if (!w.moved) {
        w.moved = true;
        moved_.push_back(static_cast<int32_t>(slot));
    }
}

void PhysicsScene::GatherRay(const Ray& ray, float maxDistance, bool triggers) const {
    gathered_.clear();
    auto add = [this](int32_t slot) { gathered_.push_back(slot); };
    solidTree_.Raycast(ray, maxDistance, add);
    if (triggers) triggerTree_.Raycast(ray, maxDistance, add);
    std::sort(gathered_.begin(), gathered_.end(), [this](int32_t x, int32_t y) {
        return kept_[static_cast<size_t>(x)].serial < kept_[static_cast<size_t>(y)].serial;
    });
}

void PhysicsScene::GatherBox(const Bounds& box, bool triggers) const {
    gathered_.clear();
    auto add = [this](int32_t slot) { gathered_.push_back(slot); };
    solidTree_.Query(box, add);
    if (triggers) triggerTree_.Query(box, add);
    std::sort(gathered_.begin(), gathered_.end(), [this](int32_t x, int32_t y) {
        return kept_[static_cast<size_t>(x)].serial < kept_[static_cast<size_t>(y)].serial;
    });
}

// ---------------------------------------------------------------- queries

bool PhysicsScene::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, LayerMask layerMask,
                           QueryTriggerInteraction queryTriggers) const {
    if (ray.Direction() == Vector3::Zero() || !(maxDistance >= 0.0f)) return false;
    const bool triggers = HitsTriggers(queryTriggers);
    Refresh();
    GatherRay(ray, maxDistance, triggers);
    bool found = false;
    float best = maxDistance;
    for (int32_t slot : gathered_) {
        Collider* c = watches_[static_cast<size_t>(slot)].collider;
        const Kept& k = kept_[static_cast<size_t>(slot)];
        if (!Accepts(c, layerMask, triggers)) continue;
        float enter = 0.0f;
        if (!k.bounds.IntersectRay(ray, enter) || enter > best) continue;
        ShapeHit h;
        if (!k.shape.Raycast(ray, best, h)) continue;
        if (found && h.distance >= best) continue;  // a tie stays with the earlier collider
        found = true;
        best = h.distance;
        hit.point = h.point;
        hit.normal = h.normal;
        hit.distance = h.distance;
        hit.collider = c;
    }
    return found;
}

size_t PhysicsScene::RaycastAll(const Ray& ray, std::vector<RaycastHit>& results, float maxDistance,
                                LayerMask layerMask, QueryTriggerInteraction queryTriggers) const {
    results.clear();
    if (ray.Direction() == Vector3::Zero() || !(maxDistance >= 0.0f)) return 0;
    const bool triggers = HitsTriggers(queryTriggers);
    Refresh();
    GatherRay(ray, maxDistance, triggers);
    for (int32_t slot : gathered_) {
        Collider* c = watches_[static_cast<size_t>(slot)].collider;
        const Kept& k = kept_[static_cast<size_t>(slot)];
        if (!Accepts(c, layerMask, triggers)) continue;
        float enter = 0.0f;
        if (!k.bounds.IntersectRay(ray, enter) || enter > maxDistance) continue;
        ShapeHit h;
        if (!k.shape.Raycast(ray, maxDistance, h)) continue;
        RaycastHit& out = results.emplace_back();
        out.point = h.point;
        out.normal = h.normal;
        out.distance = h.distance;
        out.collider = c;
    }
    std::sort(results.begin(), results.end(), [](const RaycastHit& x, const RaycastHit& y) {
        if (x.distance != y.distance) return x.distance < y.distance;
        return x.collider->CreationSerial() < y.collider->CreationSerial();
    });
    return results.size();
}

size_t PhysicsScene::OverlapSphere(const Vector3& position, float radius, std::vector<Collider*>& results,
                                   LayerMask layerMask, QueryTriggerInteraction queryTriggers) const {
    results.clear();
    if (!(radius >= 0.0f)) return 0;
    const bool triggers = HitsTriggers(queryTriggers);
    const PhysicsShape probe = PhysicsShape::Sphere(position, radius);
    const Bounds probeBounds = probe.GetBounds();
    Refresh();
    GatherBox(probeBounds, triggers);
    for (int32_t slot : gathered_) {
        Collider* c = watches_[static_cast<size_t>(slot)].collider;
        const Kept& k = kept_[static_cast<size_t>(slot)];
        if (!Accepts(c, layerMask, triggers)) continue;
        if (!probeBounds.Intersects(k.bounds)) continue;
        if (PhysicsShape::Overlap(probe, k.shape)) results.push_back(c);
    }
    return results.size();
}

// ---------------------------------------------------------------- triggers

PhysicsScene::Pair* PhysicsScene::FindPair(uint64_t sa, uint64_t sb) {
    auto it = std::lower_bound(
        pairs_.begin(), pairs_.end(), std::make_pair(sa, sb),
        [](const Pair& p, const std::pair<uint64_t, uint64_t>& k) { return KeyLess(p.sa, p.sb, k.first, k.second); });
    return it != pairs_.end() && it->sa == sa && it->sb == sb ? &*it : nullptr;
}

void PhysicsScene::Deliver(const Ref<Collider>& self, const Ref<Collider>& other, Callback what) {
    if (!self || !other) return;
    GameObject* go = self->GetGameObject();
    const Ref<GameObject> alive(go);
    // By index and re-checked each time: a callback may add or remove components.
    for (size_t i = 0; alive && other && i < go->Components().size(); ++i) {
        auto* listener = dynamic_cast<ITriggerListener*>(go->Components()[i].get());
        if (!listener) continue;
        switch (what) {
            case Callback::Enter:
                listener->OnTriggerEnter(other.Get());
                break;
            case Callback::Stay:
                listener->OnTriggerStay(other.Get());
                break;
            case Callback::Exit:
                listener->OnTriggerExit(other.Get());
                break;
        }
    }
}

void PhysicsScene::FlushExits() {
    // Exits that these callbacks cause join the queue and go out in turn; a nested flush (for a
    // collider destroyed inside a callback) carries on from the same place.
    while (flushHead_ < pendingExits_.size()) {
        const EndedPair e = pendingExits_[flushHead_++];
        if (e.toA) Deliver(e.a, e.b, Callback::Exit);
        if (e.toB) Deliver(e.b, e.a, Callback::Exit);
    }
    pendingExits_.clear();
    flushHead_ = 0;
}

void PhysicsScene::UpdateCandidates() {
    if (relinked_.empty()) return;
    // Those of the relinked slots go; each relinked slot that has a leaf finds its own again, a
    // pair of two relinked ones by the earlier-created. A solid pairs only with triggers.
    auto relinked = [this](int32_t slot) { return watches_[static_cast<size_t>(slot)].relinked; };
    candidates_.erase(std::remove_if(candidates_.begin(), candidates_.end(),
                                     [&](const Candidate& x) { return relinked(x.a) || relinked(x.b); }),
                      candidates_.end());
    newCandidates_.clear();
    for (int32_t r : relinked_) {
        const Watch& wr = watches_[static_cast<size_t>(r)];
        if (!wr.collider || wr.leaf == BoundsTree::NONE) continue;
        const Kept& kr = kept_[static_cast<size_t>(r)];
        Vector3 lo, hi;
        TreeOf(wr.trigger).LeafBox(wr.leaf, lo, hi);
        auto add = [&](int32_t other) {
            const Kept& ko = kept_[static_cast<size_t>(other)];
            if (other == r || ko.object == kr.object) return;
            if (relinked(other) && ko.serial < kr.serial) return;
            if (kr.serial < ko.serial) newCandidates_.push_back({kr.serial, ko.serial, r, other});
            else newCandidates_.push_back({ko.serial, kr.serial, other, r});
        };
        triggerTree_.Query(lo, hi, add);
        if (wr.trigger) solidTree_.Query(lo, hi, add);
    }
    for (int32_t r : relinked_) watches_[static_cast<size_t>(r)].relinked = false;
    relinked_.clear();
    auto less = [](const Candidate& x, const Candidate& y) { return KeyLess(x.sa, x.sb, y.sa, y.sb); };
    std::sort(newCandidates_.begin(), newCandidates_.end(), less);
    mergedCandidates_.clear();
    std::merge(candidates_.begin(), candidates_.end(), newCandidates_.begin(), newCandidates_.end(),
               std::back_inserter(mergedCandidates_), less);
    candidates_.swap(mergedCandidates_);
}

void PhysicsScene::FindPairs() {
    // The candidates of which a collider changed, tested; the rest stand as the last step left them.
    UpdateCandidates();
    fresh_.clear();
    for (const Candidate& x : candidates_) {
        const Watch& wa = watches_[static_cast<size_t>(x.a)];
        const Watch& wb = watches_[static_cast<size_t>(x.b)];
        if (!wa.moved && !wb.moved) continue;
        const Kept& a = kept_[static_cast<size_t>(x.a)];
        const Kept& b = kept_[static_cast<size_t>(x.b)];
        if (!a.bounds.Intersects(b.bounds)) continue;
        if (!PhysicsShape::Overlap(a.shape, b.shape)) continue;
        fresh_.push_back({wa.collider, wb.collider, a.serial, b.serial, false, false});
    }

    // The rest are as they were: both shapes are the ones the last step decided on.
    found_.clear();
    size_t n = 0;
    for (const Pair& old : pairs_) {
        if (watches_[static_cast<size_t>(old.a->slot_)].moved || watches_[static_cast<size_t>(old.b->slot_)].moved)
            continue;
        while (n < fresh_.size() && KeyLess(fresh_[n].sa, fresh_[n].sb, old.sa, old.sb)) found_.push_back(fresh_[n++]);
        found_.push_back({old.a, old.b, old.sa, old.sb, false, false});
    }
    while (n < fresh_.size()) found_.push_back(fresh_[n++]);

    // Changes from here on (callbacks moving colliders) count for the next step.
    for (int32_t m : moved_) watches_[static_cast<size_t>(m)].moved = false;
    moved_.clear();
}

void PhysicsScene::Simulate() {
    if (busy_ > 0) return;  // a callback stepping the world again: the running pass is this step's
    ++busy_;

    // Shapes as they are at the start of the step.
    Refresh();
    FindPairs();

    // Merge with the pairs of the last step: the ones that are gone end, the rest carry their state.
    size_t n = 0;
    for (const Pair& old : pairs_) {
        while (n < found_.size() && KeyLess(found_[n].sa, found_[n].sb, old.sa, old.sb)) ++n;
        if (n < found_.size() && found_[n].sa == old.sa && found_[n].sb == old.sb) {
            found_[n].enteredA = old.enteredA;
            found_[n].enteredB = old.enteredB;
        } else if (old.enteredA || old.enteredB) {
            pendingExits_.push_back({old.a, old.b, old.enteredA, old.enteredB});
        }
    }
    pairs_.swap(found_);
    keys_.clear();
    for (const Pair& p : pairs_) keys_.emplace_back(p.sa, p.sb);

    FlushExits();
    for (const auto& [sa, sb] : keys_) {
        for (int side = 0; side < 2; ++side) {
            Pair* p = FindPair(sa, sb);
            if (!p) break;  // ended by an earlier callback
            bool& entered = side == 0 ? p->enteredA : p->enteredB;
            const Callback what = entered ? Callback::Stay : Callback::Enter;
            entered = true;
            const Ref<Collider> self(side == 0 ? p->a : p->b);
            const Ref<Collider> other(side == 0 ? p->b : p->a);
            Deliver(self, other, what);
            FlushExits();
        }
    }

    --busy_;
    ReleaseIfIdle(this);  // last: may free this scene
}

}  // namespace Engine
