// The authored settings of a particle system, one record per module, as ParticleSystem holds them
// (`ps.main.startLifetime`, `ps.emission.rateOverTime`, `ps.shape.radius`, …). Plain data: changing
// a field takes effect at the system's next simulation step (or next emission). Each record lists
// its authored fields with Visit. What the fields mean when simulated is said in ParticleSystem.h;
// the defaults are those a new system has.
#pragma once

#include <vector>

#include "platform/math/Vector3.h"
#include "platform/particles/IEmissionSurface.h"
#include "platform/particles/MinMaxCurve.h"
#include "platform/particles/MinMaxGradient.h"
#include "platform/scene/Ref.h"

namespace Engine {

class Collider;
class Transform;

// Local: particles live in the transform's space (position, rotation and scale) and move with it.
// World: they stay where they were emitted when the transform moves.
enum class ParticleSystemSimulationSpace { Local, World };

enum class ParticleSystemShapeType { Sphere, Hemisphere, Cone, Box, Circle, Edge, MeshSurface };

enum class ParticleSystemStopBehavior { StopEmittingAndClear, StopEmitting };

// What a trigger kind does to the particles it finds: nothing, remove them, or list and report them.
enum class ParticleSystemOverlapAction { Ignore, Kill, Callback };

enum class ParticleSystemTriggerEventType { Inside, Outside, Enter, Exit };

struct MainModule {
    float duration = 5.0f;  // seconds of one cycle; at least MIN_DURATION
    bool looping = true;
    MinMaxCurve startLifetime = 5.0f;  // these start values are evaluated at the cycle's normalised time
    MinMaxCurve startSpeed = 5.0f;
    MinMaxCurve startSize = 1.0f;
    MinMaxGradient startColor;
    float gravityModifier = 0.0f;  // × the world's gravity (0, -9.81, 0)
    ParticleSystemSimulationSpace simulationSpace = ParticleSystemSimulationSpace::Local;
    float simulationSpeed = 1.0f;  // × game delta time
    int maxParticles = 1000;
    bool playOnAwake = true;

    static constexpr float MIN_DURATION = 0.05f;

    template <class V>
    void Visit(V& v) {
        v("duration", duration);
        v("looping", looping);
        v("startLifetime", startLifetime);
        v("startSpeed", startSpeed);
        v("startSize", startSize);
        v("startColor", startColor);
        v("gravityModifier", gravityModifier);
        v("simulationSpace", simulationSpace);
        v("simulationSpeed", simulationSpeed);
        v("maxParticles", maxParticles);
        v("playOnAwake", playOnAwake);
    }
};

// `count` particles at `time` into each cycle, then cycleCount − 1 more times every repeatInterval
// (cycleCount 0: repeat for the rest of the cycle); each firing happens with `probability`.
struct ParticleSystemBurst {
    float time = 0.0f;
    int count = 30;
    int cycleCount = 1;
    float repeatInterval = 0.01f;
    float probability = 1.0f;

    template <class V>
    void Visit(V& v) {
        v("time", time);
        v("count", count);
        v("cycleCount", cycleCount);
        v("repeatInterval", repeatInterval);
        v("probability", probability);
    }
};

struct EmissionModule {
    bool enabled = true;
    MinMaxCurve rateOverTime = 10.0f;     // particles per second, over the cycle's normalised time
    MinMaxCurve rateOverDistance = 0.0f;  // particles per world unit the transform moves
    std::vector<ParticleSystemBurst> bursts;

    template <class V>
    void Visit(V& v) {
        v("enabled", enabled);
        v("rateOverTime", rateOverTime);
        v("rateOverDistance", rateOverDistance);
        v("bursts", bursts);
    }
};

// Where particles start and which way they go, in the shape's own frame (then placed by position,
// rotation (Euler degrees) and scale, then by the transform):
//   Sphere      in the ball of `radius`, moving outward;   Hemisphere  its z ≥ 0 half
//   Cone        on the disc of `radius` in the xy plane, moving along +z tilted outward, up to
//               `angle` degrees at the rim
//   Box         in the unit box (sized by `scale`), moving along +z
//   Circle      on the disc of `radius` in the xy plane, moving outward in the plane
//   Edge        on the segment from (−radius, 0, 0) to (radius, 0, 0), moving along +y
//   MeshSurface on a point of `meshSurface` (world space, see IEmissionSurface), along its normal;
//               without a surface, or with one that has no points, nothing is emitted
// radiusThickness is the emitting part of the radius, from the rim inward: 1 the whole volume or
// disc, 0 only the surface or rim. With the module disabled particles start at the transform's
// origin moving along its +z.
struct ShapeModule {
    bool enabled = true;
    ParticleSystemShapeType shapeType = ParticleSystemShapeType::Cone;
    float radius = 1.0f;
    float radiusThickness = 1.0f;
    float angle = 25.0f;
    Vector3 position;
    Vector3 rotation;
    Vector3 scale{1.0f, 1.0f, 1.0f};
    Ref<IEmissionSurface> meshSurface;

    template <class V>
    void Visit(V& v) {
        v("enabled", enabled);
        v("shapeType", shapeType);
        v("radius", radius);
        v("radiusThickness", radiusThickness);
        v("angle", angle);
        v("position", position);
        v("rotation", rotation);
        v("scale", scale);
        v("meshSurface", meshSurface);
    }
};

// Extra velocity over the particle's normalised age (two-constant / two-curve modes pick per particle).
struct VelocityOverLifetimeModule {
    bool enabled = false;
    MinMaxCurve x = 0.0f;
    MinMaxCurve y = 0.0f;
    MinMaxCurve z = 0.0f;
    ParticleSystemSimulationSpace space = ParticleSystemSimulationSpace::Local;

    template <class V>
    void Visit(V& v) {
        v("enabled", enabled);
        v("x", x);
        v("y", y);
        v("z", z);
        v("space", space);
    }
};

// Current colour = start colour × color(normalised age).
struct ColorOverLifetimeModule {
    bool enabled = false;
    MinMaxGradient color = Gradient();

    template <class V>
    void Visit(V& v) {
        v("enabled", enabled);
        v("color", color);
    }
};

// Current size = start size × size(normalised age).
struct SizeOverLifetimeModule {
    bool enabled = false;
    MinMaxCurve size = 1.0f;

    template <class V>
    void Visit(V& v) {
        v("enabled", enabled);
        v("size", size);
    }
};

// A smooth velocity field from gradient noise (GradientNoise): each axis in −strength..strength,
// sampled at the particle's position × frequency and scrolled over the system's time by
// scrollSpeed. The field is the run's: seeded with the seed the system's run started with.
struct NoiseModule {
    bool enabled = false;
    MinMaxCurve strength = 1.0f;  // over the normalised age
    float frequency = 0.5f;
    float scrollSpeed = 0.0f;

    template <class V>
    void Visit(V& v) {
        v("enabled", enabled);
        v("strength", strength);
        v("frequency", frequency);
        v("scrollSpeed", scrollSpeed);
    }
};

// A pull towards a point: each particle accelerates by `strength` (units/s²) along the direction to
// the point, the point being `target`'s world position when a target is set, else `point` (world
// space). Only particles within `range` of the point are pulled (range 0: every particle). `drag`
// takes that fraction of the particle's own velocity away per second (clamped to the whole of it),
// so a cloud settles round the point instead of swinging through it for ever.
struct AttractionModule {
    bool enabled = false;
    Ref<Transform> target;
    Vector3 point;
    float strength = 1.0f;
    float range = 0.0f;
    float drag = 0.0f;

    template <class V>
    void Visit(V& v) {
        v("enabled", enabled);
        v("target", target);
        v("point", point);
        v("strength", strength);
        v("range", range);
        v("drag", drag);
    }
};

// Trigger volumes for the particles; see ParticleSystem.h for when and how they are tested.
// A particle counts as inside a collider when the collider's shape comes within its radius
// (current size / 2 × radiusScale; radiusScale 0 tests the particle's centre point).
struct TriggerModule {
    bool enabled = false;
    std::vector<Ref<Collider>> colliders;
    ParticleSystemOverlapAction inside = ParticleSystemOverlapAction::Ignore;
    ParticleSystemOverlapAction outside = ParticleSystemOverlapAction::Ignore;
    ParticleSystemOverlapAction enter = ParticleSystemOverlapAction::Ignore;
    ParticleSystemOverlapAction exit = ParticleSystemOverlapAction::Ignore;
    float radiusScale = 1.0f;

    static constexpr size_t MAX_COLLIDERS = 64;

    template <class V>
    void Visit(V& v) {
        v("enabled", enabled);
        v("colliders", colliders);
        v("inside", inside);
        v("outside", outside);
        v("enter", enter);
        v("exit", exit);
        v("radiusScale", radiusScale);
    }
};

}  // namespace Engine
