#include "platform/physics/PhysicsScene.h"

#include <algorithm>
#include <memory>

#include "platform/physics/Collider.h"
#include "platform/physics/ITriggerListener.h"
#include "platform/physics/Physics.h"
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
}

void PhysicsScene::Unregister(Collider* c) {
    if (!c->inScene_) return;
    c->inScene_ = false;
    PhysicsScene* scene = Find(c->GetGameObject()->GetWorld());
    if (!scene) return;
    auto& list = scene->colliders_;
    auto it = std::lower_bound(list.begin(), list.end(), c->CreationSerial(), BySerial);
    if (it != list.end() && *it == c) list.erase(it);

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

void PhysicsScene::ReleaseIfIdle(PhysicsScene* scene) {
    if (!scene->colliders_.empty() || scene->busy_ > 0) return;
    scene->world_->onFixedStep.Unsubscribe(scene, &PhysicsScene::Simulate);
    auto& all = Scenes();
    all.erase(std::find_if(all.begin(), all.end(), [scene](const auto& s) { return s.get() == scene; }));
}

// ---------------------------------------------------------------- queries

bool PhysicsScene::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, LayerMask layerMask,
                           QueryTriggerInteraction queryTriggers) const {
    if (ray.Direction() == Vector3::Zero() || !(maxDistance >= 0.0f)) return false;
    const bool triggers = HitsTriggers(queryTriggers);
    bool found = false;
    float best = maxDistance;
    for (Collider* c : colliders_) {
        if (!Accepts(c, layerMask, triggers)) continue;
        const PhysicsShape shape = c->WorldShape();
        float enter = 0.0f;
        if (!shape.GetBounds().IntersectRay(ray, enter) || enter > best) continue;
        ShapeHit h;
        if (!shape.Raycast(ray, best, h)) continue;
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
    for (Collider* c : colliders_) {
        if (!Accepts(c, layerMask, triggers)) continue;
        const PhysicsShape shape = c->WorldShape();
        float enter = 0.0f;
        if (!shape.GetBounds().IntersectRay(ray, enter) || enter > maxDistance) continue;
        ShapeHit h;
        if (!shape.Raycast(ray, maxDistance, h)) continue;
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
    for (Collider* c : colliders_) {
        if (!Accepts(c, layerMask, triggers)) continue;
        const PhysicsShape shape = c->WorldShape();
        if (!probeBounds.Intersects(shape.GetBounds())) continue;
        if (PhysicsShape::Overlap(probe, shape)) results.push_back(c);
    }
    return results.size();
}

// ---------------------------------------------------------------- triggers

PhysicsScene::Pair* PhysicsScene::FindPair(uint64_t sa, uint64_t sb) {
    auto it = std::lower_bound(pairs_.begin(), pairs_.end(), std::make_pair(sa, sb),
                               [](const Pair& p, const std::pair<uint64_t, uint64_t>& k) {
                                   return KeyLess(p.sa, p.sb, k.first, k.second);
                               });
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
            case Callback::Enter: listener->OnTriggerEnter(other.Get()); break;
            case Callback::Stay: listener->OnTriggerStay(other.Get()); break;
            case Callback::Exit: listener->OnTriggerExit(other.Get()); break;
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

void PhysicsScene::Simulate() {
    if (busy_ > 0) return;  // a callback stepping the world again: the running pass is this step's
    ++busy_;

    // Shapes as they are at the start of the step.
    candidates_.clear();
    for (Collider* c : colliders_) {
        Candidate& k = candidates_.emplace_back();
        k.collider = c;
        k.object = c->GetGameObject();
        k.shape = c->WorldShape();
        k.bounds = k.shape.GetBounds();
        k.trigger = c->isTrigger;
    }

    // Overlapping pairs, generated in key order since the colliders are in creation order.
    found_.clear();
    for (size_t i = 0; i < candidates_.size(); ++i) {
        const Candidate& x = candidates_[i];
        for (size_t j = i + 1; j < candidates_.size(); ++j) {
            const Candidate& y = candidates_[j];
            if (!x.trigger && !y.trigger) continue;
            if (x.object == y.object) continue;
            if (!x.bounds.Intersects(y.bounds)) continue;
            if (!PhysicsShape::Overlap(x.shape, y.shape)) continue;
            found_.push_back({x.collider, y.collider, x.collider->CreationSerial(), y.collider->CreationSerial(),
                              false, false});
        }
    }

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
