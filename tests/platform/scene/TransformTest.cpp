/*
 * Checks the transform hierarchy by comparing computed poses with positions, rotations and scales
 * worked out by hand. The fixture gives each test a fresh World, and Make puts objects in it, as
 * roots or under a given parent. The tests set local or world values, then read the pose back
 * through the point, vector and direction conversions, the matrices or the parent links. Float
 * vectors are compared through Near, which prints both sides on failure.
 */
#include <gtest/gtest.h>

#include "platform/base/Log.h"
#include "platform/scene/World.h"

using namespace Engine;

namespace {

::testing::AssertionResult Near(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
    if ((a - b).Magnitude() <= eps) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y
                                         << ", " << b.z << ")";
}

struct TransformTest : ::testing::Test {
    World world;
    // Without a parent the object becomes a scene root, which the root counts in the reparenting
    // test rely on.
    Transform* Make(const char* name, Transform* parent = nullptr) {
        return world.CreateGameObject(name, nullptr, parent)->GetTransform();
    }
};

}  // namespace

TEST_F(TransformTest, PointsTakeScaleRotationAndPositionVectorsNoPositionDirectionsOnlyRotation) {
    // First case traced: (0,0,1) is scaled to (0,0,2), turned to (2,0,0), then moved by (1,2,3) to
    // (3,2,3). The vector stops before the move at (2,0,0), and the direction skips the scale too,
    // giving (1,0,0).
    Transform* p = Make("p");
    p->SetLocalPosition({1, 2, 3});
    p->SetLocalRotation(Quaternion::Euler(0, 90, 0));  // +z turns to +x
    p->SetLocalScale({2, 2, 2});
    struct Case {
        Vector3 in, point, vector, direction;
    } cases[] = {
        {{0, 0, 1}, {3, 2, 3}, {2, 0, 0}, {1, 0, 0}},
        {{1, 0, 0}, {1, 2, 1}, {0, 0, -2}, {0, 0, -1}},
        {{0, 1, 0}, {1, 4, 3}, {0, 2, 0}, {0, 1, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(Near(p->TransformPoint(c.in), c.point));
        EXPECT_TRUE(Near(p->TransformVector(c.in), c.vector));
        EXPECT_TRUE(Near(p->TransformDirection(c.in), c.direction));
        // The expected outputs are fed back in, so each inverse has to undo exactly the steps its
        // forward call applied.
        EXPECT_TRUE(Near(p->InverseTransformPoint(c.point), c.in));
        EXPECT_TRUE(Near(p->InverseTransformVector(c.vector), c.in));
        EXPECT_TRUE(Near(p->InverseTransformDirection(c.direction), c.in));
    }
}

TEST_F(TransformTest, ChildWorldPoseComposesThroughParentsAndMatchesTheMatrix) {
    Transform* a = Make("a");
    Transform* b = Make("b", a);
    a->SetLocalPosition({0, 1, 0});
    a->SetLocalRotation(Quaternion::Euler(0, 0, 90));
    // The uneven scale makes the order visible: turning before scaling would put b at (-1,1,0).
    a->SetLocalScale({1, 3, 1});
    b->SetLocalPosition({0, 1, 0});
    // (0,1,0) scaled to (0,3,0), turned 90° about z to (-3,0,0), moved up by one.
    EXPECT_TRUE(Near(b->Position(), {-3, 1, 0}));
    EXPECT_TRUE(Near(b->LocalToWorldMatrix().MultiplyPoint(Vector3(0, 0, 0)), b->Position()));
    EXPECT_TRUE(Near(b->WorldToLocalMatrix().MultiplyPoint(b->Position()), {0, 0, 0}));
    // A world position is stored through the parent's inverse: minus (0,1,0), turned back and
    // unscaled, (5,5,5) becomes local (4, -5/3, 5).
    b->SetPosition({5, 5, 5});
    EXPECT_TRUE(Near(b->Position(), {5, 5, 5}));
}

TEST_F(TransformTest, ReparentingKeepsTheWorldPoseOrTheLocalValues) {
    Transform* parent = Make("parent");
    parent->SetPosition({10, 0, 0});
    parent->SetRotation(Quaternion::Euler(0, 90, 0));
    parent->SetLocalScale({2, 2, 2});
    Transform* child = Make("child");
    child->SetPosition({1, 2, 3});
    child->SetRotation(Quaternion::Euler(10, 20, 30));
    const Quaternion worldRot = child->Rotation();

    // Keeping the world pose means rewriting the local one: the position becomes (-1.5, 1, -4.5)
    // and the scale is halved against the parent's 2.
    child->SetParent(parent, true);
    EXPECT_EQ(child->Parent(), parent);
    EXPECT_TRUE(Near(child->Position(), {1, 2, 3}));
    // The absolute value is needed because q and -q are the same rotation.
    EXPECT_GT(std::abs(Quaternion::Dot(child->Rotation(), worldRot)), 0.9999f);
    EXPECT_TRUE(Near(child->LossyScale(), {1, 1, 1}));
    EXPECT_EQ(world.GetActiveScene()->RootCount(), 1u);

    child->SetParent(nullptr, false);  // local values stay: the pose is now relative to the world
    EXPECT_TRUE(Near(child->Position(), child->LocalPosition()));
    EXPECT_EQ(world.GetActiveScene()->RootCount(), 2u);
}

TEST_F(TransformTest, ParentingUnderOwnDescendantIsRefused) {
    CaptureSink sink;
    Transform* a = Make("a");
    Transform* b = Make("b", a);
    // Accepting this would close a loop of parents, so both links must stay as they were and one
    // error be logged.
    a->SetParent(b);
    EXPECT_EQ(a->Parent(), nullptr);
    EXPECT_EQ(b->Parent(), a);
    EXPECT_EQ(sink.Count(LogLevel::Error), 1u);
}

TEST_F(TransformTest, RotateAroundMovesAndTurns) {
    Transform* t = Make("t");
    t->SetPosition({1, 0, 0});
    t->RotateAround({0, 0, 0}, {0, 1, 0}, 90);  // clockwise seen from above: +x goes to -z
    EXPECT_TRUE(Near(t->Position(), {0, 0, -1}));
    EXPECT_TRUE(Near(t->Forward(), {1, 0, 0}));
    // The pivot is off the origin: the offset (0,0,1) from it flips to (0,0,-1), which lands at
    // (0,0,-3).
    t->RotateAround({0, 0, -2}, {1, 0, 0}, 180);
    EXPECT_TRUE(Near(t->Position(), {0, 0, -3}));
}

TEST_F(TransformTest, LookAtPointsForwardAtTheTargetWithUpKept) {
    Transform* t = Make("t");
    t->SetPosition({0, 1, 0});
    struct Case {
        Vector3 target;
    } cases[] = {{{0, 1, 5}}, {{3, 1, 0}}, {{-2, 4, -2}}, {{0, 1, -1}}};
    for (const auto& c : cases) {
        t->LookAt(c.target);
        EXPECT_TRUE(Near(t->Forward(), (c.target - t->Position()).Normalized()));
        // Pitching up or down is allowed, turning upside down is not.
        EXPECT_GE(t->Up().y, 0.f);
        EXPECT_NEAR(Vector3::Dot(t->Right(), Vector3(0, 1, 0)), 0.f, 1e-4f) << "no roll";
    }
    const Quaternion before = t->Rotation();
    t->LookAt(t->Position());  // at itself: unchanged
    EXPECT_GT(std::abs(Quaternion::Dot(before, t->Rotation())), 0.9999f);
}

TEST_F(TransformTest, FindAndSiblingOrder) {
    Transform* root = Make("root");
    Transform* a = Make("a", root);
    Transform* b = Make("b", root);
    Make("deep", b);
    EXPECT_EQ(root->Find("b/deep")->GetGameObject()->GetName(), "deep");
    EXPECT_EQ(root->Find("a/deep"), nullptr);
    EXPECT_EQ(root->FindDeep("deep"), root->Find("b/deep"));
    // Moving b to the front pushes a down to index 1.
    b->SetAsFirstSibling();
    EXPECT_EQ(root->GetChild(0), b);
    EXPECT_EQ(a->GetSiblingIndex(), 1);
}
