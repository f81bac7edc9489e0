// Helpers for the particle tests: a world with particle systems set up before they are enabled,
// and frame stepping by count or by game time.
#pragma once

#include <cmath>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "platform/particles/ParticleSystem.h"
#include "platform/scene/World.h"

namespace Engine::ParticleTest {

constexpr double FRAME = 1.0 / 72.0;

// A system that emits nothing by itself, keeps its particles for long, starts at its origin moving
// along +z at speed 1 and is not affected by gravity; configure changes what a test needs, before
// the system is enabled (so playOnAwake sees the final settings).
inline ParticleSystem* AddSystem(World& world, const std::string& name,
                                 const std::function<void(ParticleSystem&)>& configure = {},
                                 const Vector3& position = {}) {
    world.BeginDeferredAwake();
    GameObject* go = world.CreateGameObject(name);
    go->GetTransform()->SetPosition(position);
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->emission.rateOverTime = 0.0f;
    ps->main.startLifetime = 100.0f;
    ps->main.startSpeed = 1.0f;
    ps->shape.shapeType = ParticleSystemShapeType::Cone;
    ps->shape.radius = 0.0f;
    ps->shape.angle = 0.0f;
    if (configure) configure(*ps);
    world.EndDeferredAwake();
    return ps;
}

inline void Frames(World& world, int n) {
    for (int i = 0; i < n; ++i) world.Step();
}

inline void ExpectNear(const Vector3& v, const Vector3& e, const std::string& what, float eps = 1e-4f) {
    EXPECT_NEAR(v.x, e.x, eps) << what;
    EXPECT_NEAR(v.y, e.y, eps) << what;
    EXPECT_NEAR(v.z, e.z, eps) << what;
}

inline std::vector<Particle> Particles(const ParticleSystem& ps) {
    std::vector<Particle> out;
    ps.GetParticles(out);
    return out;
}

}  // namespace Engine::ParticleTest
