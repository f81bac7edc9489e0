// The broad phase must change nothing that can be seen: a seeded random scene whose colliders move
// (by themselves, a little or far, and with their parents), change shape, layer and trigger flag, leave and come
// back, checked every fixed step against every pair tested the plain way, and every query against
// every collider tested the plain way, result for result and bit for bit.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "platform/physics/BoundsTree.h"
#include "platform/physics/ITriggerListener.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsScene.h"
#include "tests/platform/physics/PhysicsTestWorld.h"

namespace Engine {
namespace {

using namespace PhysicsTest;
using Log = std::vector<std::string>;

// Writes what it hears as "object:What(other)" into a log shared by all listeners, so the order
// between objects is checked as well. Expected builds the same text by hand; the two formats must
// stay alike.
class Ears : public Component, public ITriggerListener {
public:
    // Not owned, and used without a null check, so it must be set before the first step. Both
    // tests declare the Log before the World, so it outlives the listeners.
    Log* log = nullptr;
    void OnTriggerEnter(Collider* other) override { Rec("Enter", other); }
    void OnTriggerStay(Collider* other) override { Rec("Stay", other); }
    void OnTriggerExit(Collider* other) override { Rec("Exit", other); }

private:
    // Records the names of the objects, not of the colliders: two colliders on one object read the
    // same in the log.
    void Rec(const char* what, Collider* other) {
        log->push_back(GetGameObject()->GetName() + ":" + what + "(" + other->GetGameObject()->GetName() + ")");
    }
};

// A small linear congruential generator: the same seed gives the same sequence of numbers, so a
// failing step can be run again.
struct Rng {
    uint32_t state;
    float Next() {
        // Relies on unsigned arithmetic wrapping at 32 bits.
        state = state * 1664525u + 1013904223u;
        // The upper 24 bits over 2^24: a float holds them exactly, so the result is at least 0 and
        // stays below 1.
        return static_cast<float>(state >> 8) / 16777216.0f;
    }
    float Range(float lo, float hi) { return lo + (hi - lo) * Next(); }
    // n must not be 0. With n = 4 a draw of 0.6 gives 2.4, hence index 2.
    size_t Index(size_t n) { return static_cast<size_t>(Next() * static_cast<float>(n)) % n; }
    // Braces fix the order of evaluation, so x, y and z take three successive draws in that order.
    Vector3 Vec(float lo, float hi) { return {Range(lo, hi), Range(lo, hi), Range(lo, hi)}; }
};

using Key = std::pair<const Collider*, const Collider*>;  // earlier-created first

// Every overlapping pair the plain way, in pair order: all pairs of colliders in the scene.
std::vector<Key> PlainPairs(const PhysicsScene& scene) {
    std::vector<Key> out;
    // The order of this list decides the order of the pairs and which collider comes first in a
    // Key; starting j after i yields each pair once.
    const auto& all = scene.Colliders();
    for (size_t i = 0; i < all.size(); ++i)
        for (size_t j = i + 1; j < all.size(); ++j) {
            const Collider* x = all[i];
            const Collider* y = all[j];
            // A pair needs at least one trigger, and colliders on the same object do not count as
            // a pair. Layers play no part here, unlike in the queries.
            if ((!x->isTrigger && !y->isTrigger) || x->GetGameObject() == y->GetGameObject()) continue;
            const PhysicsShape a = x->WorldShape(), b = y->WorldShape();
            if (a.GetBounds().Intersects(b.GetBounds()) && PhysicsShape::Overlap(a, b)) out.emplace_back(x, y);
        }
    return out;
}

// What the listeners must hear in a step that starts with `now` overlapping after `before`.
Log Expected(const std::vector<Key>& before, const std::vector<Key>& now) {
    Log out;
    // One line per Ears on the object of self, so an object without listeners adds nothing, and
    // two colliders on one object each bring their own lines.
    auto heard = [&](const Collider* self, const Collider* other, const char* what) {
        for (const auto& c : self->GetGameObject()->Components())
            if (dynamic_cast<Ears*>(c.get()))
                out.push_back(self->GetGameObject()->GetName() + ":" + what + "(" + other->GetGameObject()->GetName() +
                              ")");
    };
    // Exits come first, in the order of the previous step, then the current pairs in theirs. With
    // A-B and A-C before, and A-C and B-C now, the log reads: exit for A and B, stay for A and C,
    // enter for B and C.
    for (const Key& k : before)
        if (std::find(now.begin(), now.end(), k) == now.end()) {
            heard(k.first, k.second, "Exit");
            heard(k.second, k.first, "Exit");
        }
    for (const Key& k : now) {
        const char* what = std::find(before.begin(), before.end(), k) == before.end() ? "Enter" : "Stay";
        heard(k.first, k.second, what);
        heard(k.second, k.first, what);
    }
    return out;
}

bool PlainAccepts(const Collider* c, LayerMask mask, QueryTriggerInteraction q) {
    // UseGlobal defers to the setting in Physics. The answer matters only for triggers: solid
    // colliders are held back by nothing but the layer mask.
    const bool triggers = q == QueryTriggerInteraction::Collide ||
                          (q == QueryTriggerInteraction::UseGlobal && Physics::QueriesHitTriggers());
    return (triggers || !c->isTrigger) && mask.Contains(c->GetLayer());
}

// Draws four random rays and spheres and compares the scene's answers with a loop over all
// colliders. Distances are compared exactly, without a tolerance: the broad phase may decide which
// shapes get tested, but must not alter what the test computes.
void ExpectQueriesAsPlain(const PhysicsScene& scene, Rng& rng, const std::string& when) {
    const auto& all = scene.Colliders();
    for (int q = 0; q < 4; ++q) {
        const Ray ray(rng.Vec(-6, 6), rng.Vec(-1, 1));
        const float maxDistance = rng.Next() < 0.3f ? Physics::INFINITE_DISTANCE : rng.Range(0, 12);
        const LayerMask mask =
            rng.Next() < 0.5f ? LayerMask::Everything() : LayerMask(static_cast<uint32_t>(rng.Index(8)));
        const auto qti = static_cast<QueryTriggerInteraction>(rng.Index(3));
        const std::string what = when + fmt::format(", query {}", q);

        // The nearest hit and every hit, the plain way.
        const Collider* nearest = nullptr;
        // Starts at the limit, so the check for no hit yet is needed to accept a first hit at
        // exactly maxDistance. After that the strict comparison keeps the earlier collider when
        // two are equally far.
        float best = maxDistance;
        std::vector<std::pair<float, const Collider*>> every;
        for (const Collider* c : all) {
            if (!PlainAccepts(c, mask, qti)) continue;
            ShapeHit h;
            const PhysicsShape shape = c->WorldShape();
            float enter = 0;
            if (!shape.GetBounds().IntersectRay(ray, enter) || enter > maxDistance) continue;
            if (!shape.Raycast(ray, maxDistance, h)) continue;
            every.emplace_back(h.distance, c);
            if (!nearest || h.distance < best) {
                nearest = c;
                best = h.distance;
            }
        }
        // Stable, so hits at equal distance stay in collider order and RaycastAll is held to that
        // order too.
        std::stable_sort(every.begin(), every.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
        RaycastHit hit;
        const bool found = scene.Raycast(ray, hit, maxDistance, mask, qti);
        ASSERT_EQ(found, nearest != nullptr) << what;
        if (found) {
            EXPECT_EQ(hit.GetCollider(), nearest) << what;
            EXPECT_EQ(hit.distance, best) << what;
        }
        std::vector<RaycastHit> hits;
        scene.RaycastAll(ray, hits, maxDistance, mask, qti);
        // Stops here on a mismatch, since the loop below indexes both lists with the same i.
        ASSERT_EQ(hits.size(), every.size()) << what;
        for (size_t i = 0; i < hits.size(); ++i) {
            EXPECT_EQ(hits[i].GetCollider(), every[i].second) << what << ", hit " << i;
            EXPECT_EQ(hits[i].distance, every[i].first) << what << ", hit " << i;
        }

        const PhysicsShape probe = PhysicsShape::Sphere(rng.Vec(-5, 5), rng.Range(0, 1.5f));
        std::vector<Collider*> touched, plain;
        scene.OverlapSphere(probe.center, probe.radius, touched, mask, qti);
        for (Collider* c : all)
            if (PlainAccepts(c, mask, qti) && PhysicsShape::Overlap(probe, c->WorldShape())) plain.push_back(c);
        // Compares the order as well: touched colliders must come in the order of the scene's
        // list, not in that of a walk through a tree.
        EXPECT_EQ(touched, plain) << what;
    }
}

// Builds a crowd of 70 objects, then repeats 250 times: four random changes, queries, the pairs
// worked out the plain way, one step, and a comparison of the log. The order matters, because the
// expected messages describe the state in which the step begins.
TEST(BroadPhase, TriggersAndQueriesAreThoseOfTestingEveryCollider) {
    Log log;
    World world;
    // Makes a frame exactly one fixed step long, so one Step gives one round of trigger messages.
    world.GetClock().frameTime = Clock::FIXED_DELTA_TIME;
    Rng rng{7u};
    std::vector<Transform*> rigs;
    for (int i = 0; i < 3; ++i) rigs.push_back(world.CreateGameObject(fmt::format("rig{}", i))->GetTransform());
    std::vector<Collider*> colliders;
    for (int i = 0; i < 70; ++i) {
        const std::string name = fmt::format("c{}", i);
        const Pose pose(rng.Vec(-4, 4), rng.Vec(-90, 90), rng.Vec(0.6f, 1.5f));
        Collider* c = nullptr;
        switch (i % 3) {
            case 0:
                c = AddBox(world, name, pose, rng.Vec(0.2f, 1.5f), rng.Vec(-0.3f, 0.3f));
                break;
            case 1:
                c = AddSphere(world, name, pose, rng.Range(0.1f, 0.8f), rng.Vec(-0.3f, 0.3f));
                break;
            default:
                c = AddCapsule(world, name, pose, rng.Range(0.1f, 0.5f), rng.Range(0.3f, 2), i % 3);
                break;
        }
        c->isTrigger = rng.Next() < 0.35f;
        c->GetGameObject()->SetLayer(static_cast<int>(rng.Index(4)));
        // These 14 objects hang under a rig, so their world shape changes when the rig moves
        // although nobody touches their own transform.
        if (i % 5 == 0) c->GetTransform()->SetParent(rigs[rng.Index(rigs.size())], rng.Next() < 0.5f);
        if (i % 11 == 0) c->GetGameObject()->AddComponent<SphereCollider>()->radius = 0.4f;  // a second on one object
        c->GetGameObject()->AddComponent<Ears>()->log = &log;
        colliders.push_back(c);
    }
    // The seven extra spheres added above are not in the list yet; with this they are moved,
    // resized and switched off like the rest.
    for (Collider* c : world.FindObjectsOfType<Collider>())
        if (std::find(colliders.begin(), colliders.end(), c) == colliders.end()) colliders.push_back(c);

    // The pairs that overlapped in the previous step, kept by the test itself so that it does not
    // depend on the scene's own record.
    std::vector<Key> before;
    for (int step = 0; step < 250; ++step) {
        const std::string when = fmt::format("step {}", step);
        for (int change = 0; change < 4; ++change) {
            Collider* c = colliders[rng.Index(colliders.size())];
            // Draws 0 to 8; cases 0 and 1 share the ordinary move, and 8 is the one value that
            // reaches default.
            switch (rng.Index(9)) {
                case 0:
                case 1:
                    c->GetTransform()->SetPosition(c->GetTransform()->Position() + rng.Vec(-0.4f, 0.4f));
                    break;
                case 7:  // a nudge that mostly stays within the leaf's grown box
                    c->GetTransform()->SetPosition(c->GetTransform()->Position() +
                                                   rng.Vec(-0.3f, 0.3f) * BoundsTree::MARGIN);
                    break;
                case 2:
                    rigs[rng.Index(rigs.size())]->SetPosition(rng.Vec(-2, 2));
                    break;
                case 3:
                    rigs[rng.Index(rigs.size())]->Rotate(rng.Vec(-20, 20));
                    break;
                case 4:
                    // The shape is changed by plain assignment, with no call to tell the scene,
                    // which has to pick up the new size for the queries that follow directly.
                    if (auto* s = dynamic_cast<SphereCollider*>(c)) s->radius = rng.Range(0.1f, 1.0f);
                    else if (auto* b = dynamic_cast<BoxCollider*>(c)) b->size = rng.Vec(0.2f, 1.5f);
                    else if (auto* k = dynamic_cast<CapsuleCollider*>(c)) k->height = rng.Range(0.3f, 2.5f);
                    break;
                case 5:
                    c->isTrigger = !c->isTrigger;
                    break;
                case 6:
                    c->GetGameObject()->SetLayer(static_cast<int>(rng.Index(4)));
                    break;
                default: {
                    // Leaving sends its exits at once; coming back counts from the next step.
                    c->SetEnabled(!c->IsEnabled());
                    // The Exit messages have gone out already and the log is cleared before the
                    // step, so the pairs must leave this list too, or Expected would ask for the
                    // same exits again. If the collider is switched back on before the step, its
                    // overlaps count as Enter, not Stay.
                    if (!c->IsEnabled())
                        before.erase(std::remove_if(before.begin(), before.end(),
                                                    [c](const Key& k) { return k.first == c || k.second == c; }),
                                     before.end());
                    break;
                }
            }
        }
        const PhysicsScene* scene = PhysicsScene::Find(&world);
        ASSERT_NE(scene, nullptr);
        // Runs after the changes but before the step, so the queries must see moves that no step
        // has processed yet.
        ExpectQueriesAsPlain(*scene, rng, when);
        const std::vector<Key> now = PlainPairs(*scene);
        const Log expected = Expected(before, now);
        // Throws away the exits sent while colliders were being switched off; what remains
        // afterwards comes from the step alone.
        log.clear();
        world.Step();
        ASSERT_EQ(log, expected) << when;
        EXPECT_EQ(scene->TriggerPairCount(), now.size()) << when;
        before = now;
        // A wrong step would upset the ones after it, so the first failure ends the run and its
        // messages stay readable.
        if (HasFailure()) return;
    }
}

TEST(BoundsTree, StaysShallowAndFindsWhatTouchesWhateverTheOrderOfChanges) {
    BoundsTree tree;
    std::vector<int32_t> leaves;
    std::vector<Bounds> boxes;
    // Made in a line, the order that would make an unbalanced tree a list.
    for (int i = 0; i < 1024; ++i) {
        boxes.emplace_back(Vector3(static_cast<float>(i), 0, 0), Vector3(0.5f, 0.5f, 0.5f));
        // The item stored in a leaf is the index of its box, and leaves[i] holds the handle for
        // boxes[i]; that is how the results of a query are traced back.
        leaves.push_back(tree.Insert(boxes.back(), static_cast<int32_t>(i)));
    }
    // A perfect tree of 1,024 leaves has 10 levels, so this allows twice that; a list would be
    // around a thousand deep.
    EXPECT_LE(tree.Height(), 20) << "about log2 of 1,024 leaves";
    Rng rng{99u};
    for (int round = 0; round < 2000; ++round) {
        const size_t i = rng.Index(leaves.size());
        // NONE marks a box that is out of the tree at the moment. When drawn again it goes back in
        // where it last was, under a new handle.
        if (leaves[i] == BoundsTree::NONE) {
            leaves[i] = tree.Insert(boxes[i], static_cast<int32_t>(i));
        } else if (rng.Next() < 0.2f) {
            tree.Remove(leaves[i]);
            leaves[i] = BoundsTree::NONE;
        } else {
            boxes[i].center += rng.Vec(-3, 3);
            // The handle is used again in later rounds, so it has to stay valid across a Move.
            tree.Move(leaves[i], boxes[i]);
        }
    }
    EXPECT_LE(tree.Height(), 24);
    for (int q = 0; q < 50; ++q) {
        const Bounds probe(rng.Vec(-50, 1100), rng.Vec(0, 20));
        std::vector<int32_t> found, plain;
        tree.Query(probe, [&](int32_t item) { found.push_back(item); });
        for (size_t i = 0; i < boxes.size(); ++i)
            if (leaves[i] != BoundsTree::NONE && boxes[i].Intersects(probe)) plain.push_back(static_cast<int32_t>(i));
        // The tree reports in no promised order, while includes and adjacent_find below need
        // sorted input; plain is already ascending from the way it is built.
        std::sort(found.begin(), found.end());
        // The leaves' boxes are grown by the margin: all that touch are found, a few near ones too.
        EXPECT_TRUE(std::includes(found.begin(), found.end(), plain.begin(), plain.end())) << "query " << q;
        Bounds grown = probe;
        grown.Expand(4 * BoundsTree::MARGIN + 1e-3f);  // a leaf's box reaches at most twice the margin beyond its own
        for (int32_t f : found) EXPECT_TRUE(boxes[static_cast<size_t>(f)].Intersects(grown)) << "query " << q;
        EXPECT_EQ(std::adjacent_find(found.begin(), found.end()), found.end()) << "each leaf once";
    }
}

}  // namespace
}  // namespace Engine

namespace Engine {
namespace {

// Comparisons with not-a-number are false, so one such box could spoil the bounds of the nodes
// above it and hide its neighbors. Each of the eight spheres takes a turn as the bad one, so the
// outcome does not hang on where its leaf sits.
TEST(BroadPhase, AColliderPlacedAtNotANumberTouchesNothingAndHidesNothing) {
    using namespace PhysicsTest;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (int bad = 0; bad < 8; ++bad) {
        Log log;
        World world;
        world.GetClock().frameTime = Clock::FIXED_DELTA_TIME;
        std::vector<SphereCollider*> row;
        for (int i = 0; i < 8; ++i) {
            // Three units apart with radius 0.5: neighbors do not touch, and a ray or probe at one
            // place can meet only the sphere that belongs there.
            row.push_back(AddSphere(world, fmt::format("s{}", i), {{static_cast<float>(i) * 3.0f, 0, 0}}, 0.5f));
            row.back()->GetGameObject()->AddComponent<Ears>()->log = &log;
        }
        // Starts far above the row and has no Ears, so just the sphere it later meets writes to
        // the log.
        SphereCollider* zone = AddSphere(world, "zone", {{0, 10, 0}}, 0.7f);
        zone->isTrigger = true;
        std::vector<RaycastHit> hits;
        Physics::RaycastAll(Ray({0, 0, -5}, {0, 0, 1}), hits);  // every shape is in the trees now
        // Comes after the query above, so the bad position reaches the trees as a move of a known
        // shape and not as a first insertion.
        row[static_cast<size_t>(bad)]->GetTransform()->SetPosition({nan, 0, 0});
        for (int i = 0; i < 8; ++i) {
            if (i == bad) continue;
            const Vector3 at(static_cast<float>(i) * 3.0f, 0, 0);
            RaycastHit hit;
            ASSERT_TRUE(Physics::Raycast(Ray(at + Vector3(0, 0, -5), {0, 0, 1}), hit)) << bad << " " << i;
            EXPECT_EQ(hit.GetCollider(), row[static_cast<size_t>(i)]) << bad << " " << i;
            // The whole list is compared, so the misplaced sphere must not turn up as an extra
            // result either.
            EXPECT_EQ(Physics::OverlapSphere(at, 0.1f), std::vector<Collider*>{row[static_cast<size_t>(i)]}) << bad;
        }
        // The zone goes to s5 at x = 15, or to s3 at x = 9 when s5 is the misplaced one, so there
        // is a valid sphere to meet in each round.
        zone->GetTransform()->SetPosition({bad == 5 ? 9.0f : 15.0f, 0, 0});
        world.Step();
        // Exactly one message: the valid sphere is still found, and the one without a position
        // enters nothing.
        EXPECT_EQ(log, (Log{bad == 5 ? "s3:Enter(zone)" : "s5:Enter(zone)"})) << bad;
    }
}

}  // namespace
}  // namespace Engine
