// Kept world values must always read as if the parent chain were walked now: a seeded random run
// of every pose-changing operation, checked against a plain walk of the chain after each one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/scene/World.h"

using namespace Engine;

namespace {

// The world values by walking the chain, one local step at a time.
Vector3 WalkPoint(const Transform* t, Vector3 p) {
    // One step maps the point from t's local space into its parent's: scale, then rotate, then
    // move. The order matters, since scaling after rotating would stretch along the wrong axes.
    for (; t; t = t->Parent()) p = t->LocalRotation() * Vector3::Scale(t->LocalScale(), p) + t->LocalPosition();
    return p;
}
Vector3 WalkVector(const Transform* t, Vector3 v) {
    for (; t; t = t->Parent()) v = t->LocalRotation() * Vector3::Scale(t->LocalScale(), v);
    return v;
}
Quaternion WalkRotation(const Transform* t) {
    Quaternion q = Quaternion::Identity();
    // Each parent's rotation is multiplied on the left, so it is applied after that of its child.
    for (; t; t = t->Parent()) q = t->LocalRotation() * q;
    return q;
}
// A per-axis product that ignores rotation, which is also what LossyScale is held to.
Vector3 WalkScale(const Transform* t) {
    Vector3 s(1, 1, 1);
    for (; t; t = t->Parent()) s = Vector3::Scale(t->LocalScale(), s);
    return s;
}

::testing::AssertionResult Close(const Vector3& a, const Vector3& b) {
    // Part absolute, part relative to b: for a b of length 4 it allows 2e-4 * 5 = 0.001. The
    // constant part keeps the bound above zero when b is the origin.
    const float tolerance = 2e-4f * (1.0f + b.Magnitude());
    if ((a - b).Magnitude() <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y
                                         << ", " << b.z << ")";
}

// A small generator with its whole state in one integer, so the same seed gives the same sequence
// of draws.
struct Rng {
    uint32_t state;
    float Next() {  // 0..1
        state = state * 1664525u + 1013904223u;
        // Keeps the top 24 bits and divides by 2^24. A float holds 24-bit integers exactly, so the
        // largest result is 16777215 / 16777216 and 1 is never returned.
        return static_cast<float>(state >> 8) / 16777216.0f;
    }
    float Range(float lo, float hi) { return lo + (hi - lo) * Next(); }
    // n must be above 0, as it is also the divisor. With n = 14, a draw of 0.5 gives 7.
    int Index(size_t n) { return static_cast<int>(Next() * static_cast<float>(n)) % static_cast<int>(n); }
    // Values in braces are evaluated left to right, so x, y and z take successive draws in a fixed
    // order.
    Vector3 Vec(float lo, float hi) { return {Range(lo, hi), Range(lo, hi), Range(lo, hi)}; }
};

// Every world value of t against the walk; `what` names the step that came before.
void ExpectCurrent(const Transform* t, const std::string& what) {
    // Three different sizes with one negative, so that swapped axes or a lost sign show up.
    const Vector3 p(0.3f, -0.7f, 1.1f);
    const std::string name = what + " / " + t->GetGameObject()->GetName();
    EXPECT_TRUE(Close(t->Position(), WalkPoint(t, Vector3()))) << name;
    // q and -q are the same rotation, hence the absolute value. 0.9999 leaves room for an angle of
    // about 1.6 degrees.
    EXPECT_GT(std::abs(Quaternion::Dot(t->Rotation(), WalkRotation(t))), 0.9999f) << name;
    EXPECT_TRUE(Close(t->LossyScale(), WalkScale(t))) << name;
    EXPECT_TRUE(Close(t->TransformPoint(p), WalkPoint(t, p))) << name;
    EXPECT_TRUE(Close(t->TransformVector(p), WalkVector(t, p))) << name;
    EXPECT_TRUE(Close(t->LocalToWorldMatrix().MultiplyPoint3x4(p), WalkPoint(t, p))) << name;
    // The inverses are checked by a round trip: down with the call under test, up with the walk,
    // back to p. This needs scales other than zero on the whole chain.
    EXPECT_TRUE(Close(WalkPoint(t, t->InverseTransformPoint(p)), p)) << name;
    EXPECT_TRUE(Close(WalkVector(t, t->InverseTransformVector(p)), p)) << name;
    EXPECT_TRUE(Close(t->WorldToLocalMatrix().MultiplyPoint3x4(WalkPoint(t, p)), p)) << name;
}

}  // namespace

TEST(TransformCache, EveryPoseChangeReachesTheWholeSubtree) {
    World world;
    Rng rng{20240611u};
    std::vector<Transform*> all;
    for (int i = 0; i < 14; ++i) {
        // The first pass has no candidates, and empty() is tested before Index so that it is not
        // called with 0. After that, about one in five becomes a root.
        Transform* parent =
            all.empty() || rng.Next() < 0.2f ? nullptr : all[static_cast<size_t>(rng.Index(all.size()))];
        Transform* t = world.CreateGameObject(std::string("t") + std::to_string(i), nullptr, parent)->GetTransform();
        t->SetLocalPosition(rng.Vec(-2, 2));
        t->SetLocalRotation(Quaternion::Euler(rng.Range(-90, 90), rng.Range(-180, 180), rng.Range(-90, 90)));
        // Staying well above zero keeps each chain invertible for the checks in ExpectCurrent.
        t->SetLocalScale(rng.Vec(0.7f, 1.4f));
        all.push_back(t);
    }
    // Indexed by op, so the order must match the case numbers below: 0 is the local position, and
    // 11, the last, is translate and falls to default.
    const char* names[] = {"local position",
                           "local rotation",
                           "local scale",
                           "set parent keeping the pose",
                           "set parent keeping the local values",
                           "rotate self",
                           "rotate in the world",
                           "rotate around",
                           "look at",
                           "world position",
                           "world rotation",
                           "translate"};
    for (int step = 0; step < 400; ++step) {
        Transform* t = all[static_cast<size_t>(rng.Index(all.size()))];
        Transform* other = all[static_cast<size_t>(rng.Index(all.size()))];
        const int op = rng.Index(std::size(names));
        switch (op) {
            case 0:
                t->SetLocalPosition(rng.Vec(-2, 2));
                break;
            case 1:
                t->SetLocalRotation(Quaternion::Euler(rng.Range(-90, 90), rng.Range(-180, 180), 0));
                break;
            case 2:
                t->SetLocalScale(rng.Vec(0.7f, 1.4f));
                break;
            case 3:
            case 4: {
                // Back to the root now and then, so the hierarchy keeps changing shape.
                Transform* parent = rng.Next() < 0.25f || other->IsChildOf(t) ? nullptr : other;
                // A parent below t would close a loop, so such a pick was replaced by null, a move
                // to the root. op 3 keeps the world pose and op 4 the local values.
                t->SetParent(parent, op == 3);
                break;
            }
            case 5:
                t->Rotate(rng.Vec(-45, 45), Space::Self);
                break;
            case 6:
                t->Rotate(rng.Vec(-1, 1), rng.Range(-90, 90), Space::World);
                break;
            case 7:
                t->RotateAround(rng.Vec(-3, 3), rng.Vec(-1, 1), rng.Range(-90, 90));
                break;
            case 8:
                t->LookAt(*other);
                break;
            case 9:
                t->SetPosition(rng.Vec(-4, 4));
                break;
            case 10:
                t->SetRotation(Quaternion::Euler(rng.Range(-90, 90), rng.Range(-180, 180), 0));
                break;
            default:
                t->Translate(rng.Vec(-1, 1), rng.Next() < 0.5f ? Space::Self : Space::World);
                break;
        }
        // A third of them read now, so that later changes meet both kept and stale values.
        const std::string what = "step " + std::to_string(step) + " (" + names[op] + ")";
        for (Transform* x : all)
            if (rng.Next() < 0.33f) ExpectCurrent(x, what);
        // Ends at the first bad step, so the messages name the operation that came before it and
        // not a long run of later ones.
        if (HasFailure()) return;
    }
    // Reads all transforms, including those the random third has skipped since their last change.
    for (Transform* x : all) ExpectCurrent(x, "the end");
}

TEST(TransformCache, TheChangeStampMovesForTheChangedSubtreeOnly) {
    World world;
    Transform* root = world.CreateGameObject("root")->GetTransform();
    Transform* child = world.CreateGameObject("child", nullptr, root)->GetTransform();
    Transform* grandchild = world.CreateGameObject("grandchild", nullptr, child)->GetTransform();
    Transform* bystander = world.CreateGameObject("bystander")->GetTransform();
    Transform* all[] = {root, child, grandchild, bystander};
    struct Case {
        const char* name;
        void (*change)(Transform* root, Transform* child, Transform* bystander);
        bool moved[4];  // root, child, grandchild, bystander
    } cases[] = {
        {"root moves",
         [](Transform* r, Transform*, Transform*) {
             r->SetLocalPosition({1, 0, 0});
         },
         {1, 1, 1, 0}},
        {"child turns",
         [](Transform*, Transform* c, Transform*) {
             c->Rotate({0, 30, 0});
         },
         {0, 1, 1, 0}},
        {"child is re-parented", [](Transform*, Transform* c, Transform* b) { c->SetParent(b, true); }, {0, 1, 1, 0}},
        {"child goes back", [](Transform* r, Transform* c, Transform*) { c->SetParent(r, false); }, {0, 1, 1, 0}},
        {"bystander scales",
         [](Transform*, Transform*, Transform* b) {
             b->SetLocalScale({2, 2, 2});
         },
         {0, 0, 0, 1}},
    };
    // The cases share one hierarchy and run in order: going back only means something after the
    // re-parenting case. That one keeps the world pose, yet still counts as a change for child and
    // grandchild.
    for (const Case& c : cases) {
        uint64_t stamps[4];
        for (int i = 0; i < 4; ++i) {
            all[i]->Position();  // read: from here on the stamp tells whether the pose moved
            stamps[i] = all[i]->WorldChangeStamp();
        }
        const uint64_t version = world.TransformVersion();
        c.change(root, child, bystander);
        EXPECT_GT(world.TransformVersion(), version) << c.name;
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(all[i]->WorldChangeStamp() != stamps[i], c.moved[i])
                << c.name << ": " << all[i]->GetGameObject()->GetName();
    }
    // A second change before anything reads is still a change after the last read.
    root->Position();
    const uint64_t stamp = grandchild->WorldChangeStamp();
    root->SetLocalPosition({2, 0, 0});
    root->SetLocalPosition({3, 0, 0});
    EXPECT_NE(grandchild->WorldChangeStamp(), stamp);
    EXPECT_TRUE(Close(grandchild->Position(), WalkPoint(grandchild, Vector3())));
}

TEST(TransformCache, AWatchedTransformIsListedOnceWhenItsPoseChanges) {
    World world;
    Transform* root = world.CreateGameObject("root")->GetTransform();
    Transform* child = world.CreateGameObject("child", nullptr, root)->GetTransform();
    Transform* grandchild = world.CreateGameObject("grandchild", nullptr, child)->GetTransform();
    Transform* bystander = world.CreateGameObject("bystander")->GetTransform();
    auto listed = [&world] {
        std::vector<std::string> names;
        for (Transform* t : world.ChangedWatchedPoses()) names.push_back(t->GetGameObject()->GetName());
        // Sorted because the order of the watch list is not part of what is checked.
        std::sort(names.begin(), names.end());
        return names;
    };
    // Whoever clears the list reads every pose on it.
    auto take = [&world] {
        for (Transform* t : world.ChangedWatchedPoses()) t->Position();
        world.ClearChangedWatchedPoses();
    };
    using Names = std::vector<std::string>;

    // 0, 1 and 7 each start a watch, so 0 does not mean off; -1, further down, ends one.
    child->SetPoseWatch(0);
    grandchild->SetPoseWatch(1);
    bystander->SetPoseWatch(7);
    EXPECT_EQ(grandchild->PoseWatch(), 1);
    EXPECT_EQ(listed(), (Names{"bystander", "child", "grandchild"})) << "listed when the watch starts";
    take();
    EXPECT_EQ(listed(), Names{});

    root->SetLocalPosition({1, 0, 0});
    root->SetLocalPosition({2, 0, 0});  // twice before anyone reads: still once
    child->Rotate({0, 30, 0});
    EXPECT_EQ(listed(), (Names{"child", "grandchild"})) << "an unwatched parent moves the watched below it";
    take();
    // Re-parenting lists bystander even with its pose kept, and puts it under root through
    // grandchild and child.
    bystander->SetParent(grandchild, true);
    EXPECT_EQ(listed(), Names{"bystander"});
    take();
    root->SetLocalScale({2, 2, 2});
    EXPECT_EQ(listed(), (Names{"bystander", "child", "grandchild"}));

    // Stopping the watch takes it off the list; a watched one that is not read is not listed again.
    grandchild->SetPoseWatch(-1);
    EXPECT_EQ(listed(), (Names{"bystander", "child"}));
    take();
    // grandchild is no longer watched, but its move still reaches bystander below it.
    grandchild->SetLocalPosition({0, 1, 0});
    EXPECT_EQ(listed(), Names{"bystander"});
}

TEST(TransformCache, AnAxisOfZeroScaleComesBackAsZero) {
    World world;
    Transform* flat = world.CreateGameObject("flat")->GetTransform();
    flat->SetLocalScale({2, 0, 1});
    flat->SetLocalPosition({1, 1, 1});
    Transform* child = world.CreateGameObject("child", nullptr, flat)->GetTransform();
    // The offset from (1, 1, 1) is (2, 4, 1); divided by the scale (2, 0, 1) it gives 1, 0 and 1,
    // with the flat axis set to 0 instead of dividing by zero.
    EXPECT_TRUE(Close(flat->InverseTransformPoint({3, 5, 2}), {1, 0, 1}));
    // No position takes part: 4 / 2, 0 for the flat axis, and 6 / 1, with the parent's scale
    // reached through child.
    EXPECT_TRUE(Close(child->InverseTransformVector({4, 5, 6}), {2, 0, 6}));
    // The matrix goes to zero on all axes, unlike the per-axis results above.
    EXPECT_EQ(flat->WorldToLocalMatrix(), Matrix4x4::Zero()) << "the general inverse of a singular matrix";
}
