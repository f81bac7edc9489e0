// Helpers for the physics tests: objects with a pose and one collider each.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/World.h"

namespace Engine::PhysicsTest {

// The constructor is not explicit, so tests can write a pose as nested braces: {{0, 0, 5}} gives a
// position and leaves the angles at zero and the scale at one. Angles are in degrees.
struct Pose {
    Vector3 position;
    Vector3 euler;
    Vector3 scale;
    Pose(const Vector3& p = {}, const Vector3& e = {}, const Vector3& s = {1, 1, 1})
        : position(p), euler(e), scale(s) {}
};

// Sets the local pose, which a test may later change by giving the object a parent.
inline GameObject* Place(World& world, const std::string& name, const Pose& pose) {
    GameObject* go = world.CreateGameObject(name);
    go->GetTransform()->SetLocalPosition(pose.position);
    go->GetTransform()->SetLocalEulerAngles(pose.euler);
    go->GetTransform()->SetLocalScale(pose.scale);
    return go;
}

// Size and centre are in the object's own space, before its scale and rotation. They are written
// after AddComponent has returned, so a test that needs them in place when the collider awakes
// must defer the awake around this call.
inline BoxCollider* AddBox(World& world, const std::string& name, const Pose& pose, const Vector3& size = {1, 1, 1},
                           const Vector3& center = {}) {
    auto* c = Place(world, name, pose)->AddComponent<BoxCollider>();
    c->size = size;
    c->center = center;
    return c;
}

inline SphereCollider* AddSphere(World& world, const std::string& name, const Pose& pose, float radius,
                                 const Vector3& center = {}) {
    auto* c = Place(world, name, pose)->AddComponent<SphereCollider>();
    c->radius = radius;
    c->center = center;
    return c;
}

// The height runs from tip to tip, round ends included; direction 0, 1 or 2 picks x, y or z.
inline CapsuleCollider* AddCapsule(World& world, const std::string& name, const Pose& pose, float radius, float height,
                                   int direction, const Vector3& center = {}) {
    auto* c = Place(world, name, pose)->AddComponent<CapsuleCollider>();
    c->radius = radius;
    c->height = height;
    c->direction = direction;
    c->center = center;
    return c;
}

inline void ExpectNear(const Vector3& v, const Vector3& e, const std::string& what, float eps = 1e-4f) {
    EXPECT_NEAR(v.x, e.x, eps) << what;
    EXPECT_NEAR(v.y, e.y, eps) << what;
    EXPECT_NEAR(v.z, e.z, eps) << what;
}

}  // namespace Engine::PhysicsTest
