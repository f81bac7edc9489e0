/*
 * Checks where emitted particles start and which way they head: for the built-in shapes, for a
 * shape under a moved and scaled transform, and for points supplied by another component. A test
 * builds a World, gets a system from AddSystem with its settings applied before the system is
 * enabled, calls Emit for a fixed count and reads the result back through Particles. AddSystem
 * leaves the start speed at 1, so a particle's velocity doubles as its unit direction. The checks
 * rely on reading right after Emit, with no Step in between that would move the particles off
 * their start points.
 */
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/particles/IEmissionSurface.h"
#include "tests/platform/particles/ParticleTestWorld.h"

namespace Engine {
namespace {

using namespace ParticleTest;

// Absolute tolerance in scene units; the shapes here reach 3 units at most, where float rounding
// is far smaller than this.
constexpr float EPS = 1e-4f;

// Distance from the z axis, the axis that cone and circle are built around. It fits only an
// unrotated shape at the origin; the turned cone below measures its radius in x and z instead.
float Planar(const Vector3& v) { return std::sqrt(v.x * v.x + v.y * v.y); }

// One table of shapes, one loop. The system stands at the origin and simulates in world space, so
// a particle's coordinates can be compared directly with the numbers set on the shape.
TEST(ParticleShape, EveryShapeEmitsInOrOnItselfAlongItsDirections) {
    // The name labels the object and the failure messages, and it also exempts the "shape module
    // off" case from the spread check, so renaming that case means changing the comparison below
    // too.
    struct Case {
        std::string name;
        std::function<void(ShapeModule&)> set;
        // Is the start position and unit direction right for the shape?
        std::function<bool(const Vector3& p, const Vector3& d)> ok;
    };
    const Vector3 z(0, 0, 1);
    for (const Case& c : std::vector<Case>{
             {"sphere volume",
              [](ShapeModule&s) {
                  s.shapeType = ParticleSystemShapeType::Sphere;
                  s.radius = 2;
              },
              [](const Vector3&p, const Vector3&d) {
                  // The direction must be radial to within 0.1 degree. A particle at the very
                  // center has no radial direction, so the angle is not asked for there.
                  return p.Magnitude() <= 2 + EPS && (p.Magnitude() < EPS || Vector3::Angle(p, d) < 0.1f);
              }},
             {"sphere surface",
              [](ShapeModule&s) {
                  s.shapeType = ParticleSystemShapeType::Sphere;
                  s.radius = 2;
                  // Thickness 0 leaves just the shell, so the check asks for a distance of exactly
                  // the radius instead of at most the radius.
                  s.radiusThickness = 0;
              },
              [](const Vector3&p, const Vector3&) { return std::fabs(p.Magnitude() - 2) < EPS; }},
             {"hemisphere",
              [](ShapeModule&s) {
                  s.shapeType = ParticleSystemShapeType::Hemisphere;
                  s.radius = 1;
              },
              [](const Vector3&p, const Vector3&d) { return p.Magnitude() <= 1 + EPS && p.z >= 0 && d.z >= 0; }},
             {"cone",
              [](ShapeModule&s) {
                  s.shapeType = ParticleSystemShapeType::Cone;
                  s.radius = 1;
                  s.angle = 30;
              },
              [z](const Vector3&p, const Vector3&d) {
                  // On the base disc, tilted outward by up to the angle, in proportion to the distance from the axis.
                  const float tilt = Vector3::Angle(z, d);
                  // The radius is 1, so Planar(p) is already the fraction of the way to the rim:
                  // at 0.5 the tilt must be 15 degrees, at the rim 30. The tilt has no sign, so a
                  // direction leaning inward would pass it; the dot product with the radial part
                  // rejects that.
                  return std::fabs(p.z) < EPS && Planar(p) <= 1 + EPS && std::fabs(tilt - 30 * Planar(p)) < 0.05f &&
                         (Planar(p) < EPS || Vector3::Dot(Vector3(p.x, p.y, 0), d) >= 0);
              }},
             {"cone rim, turned and moved",
              [](ShapeModule&s) {
                  s.shapeType = ParticleSystemShapeType::Cone;
                  s.radius = 0.5f;
                  s.radiusThickness = 0;
                  s.angle = 0;
                  // The rotation is applied to both the rim and the direction, and the position
                  // offset comes on top: the circle ends up in the plane y = 1, facing +y.
                  s.rotation = {-90, 0, 0};  // +z turned to +y
                  s.position = {0, 1, 0};
              },
              [](const Vector3&p, const Vector3&d) {
                  // With angle 0 the directions stay parallel to the axis wherever on the rim a
                  // particle starts.
                  return std::fabs(p.y - 1) < EPS && std::fabs(std::sqrt(p.x * p.x + p.z * p.z) - 0.5f) < EPS &&
                         d == Vector3(0, 1, 0);
              }},
             {"box",
              [](ShapeModule&s) {
                  s.shapeType = ParticleSystemShapeType::Box;
                  s.scale = {2, 4, 6};
              },
              [z](const Vector3&p, const Vector3&d) {
                  // The scale gives full edge lengths around the center, so 2, 4 and 6 allow 1, 2
                  // and 3 to either side. All directions are parallel, whatever the start point.
                  return std::fabs(p.x) <= 1 + EPS && std::fabs(p.y) <= 2 + EPS && std::fabs(p.z) <= 3 + EPS && d == z;
              }},
             {"circle",
              [](ShapeModule&s) {
                  s.shapeType = ParticleSystemShapeType::Circle;
                  s.radius = 3;
              },
              [](const Vector3&p, const Vector3&d) {
                  // Unlike the cone, the circle sends its particles outward within its own plane,
                  // hence no z in the direction.
                  return std::fabs(p.z) < EPS && Planar(p) <= 3 + EPS && std::fabs(d.z) < EPS &&
                         (Planar(p) < EPS || Vector3::Angle(p, d) < 0.1f);
              }},
             {"circle rim",
              [](ShapeModule&s) {
                  s.shapeType = ParticleSystemShapeType::Circle;
                  s.radius = 3;
                  s.radiusThickness = 0;
              },
              [](const Vector3&p, const Vector3&) { return std::fabs(Planar(p) - 3) < 1e-3f; }},
             {"edge",
              [](ShapeModule&s) {
                  s.shapeType = ParticleSystemShapeType::Edge;
                  s.radius = 2;
              },
              [](const Vector3&p, const Vector3&d) {
                  // The radius is half the length of the edge: x runs from -2 to 2, and the
                  // direction is across it.
                  return std::fabs(p.x) <= 2 + EPS && std::fabs(p.y) < EPS && std::fabs(p.z) < EPS &&
                         d == Vector3(0, 1, 0);
              }},
             {"shape module off",
              [](ShapeModule&s) {
                  s.shapeType = ParticleSystemShapeType::Sphere;
                  // The sphere set just above must have no effect once the module is disabled: the
                  // particles start at the origin along +z.
                  s.enabled = false;
              },
              [z](const Vector3&p, const Vector3&d) { return p == Vector3() && d == z; }},
         }) {
        // A new World per case, so no particles or settings carry over from the shape before.
        World world;
        ParticleSystem* ps = AddSystem(world, c.name, [&](ParticleSystem& p) {
            c.set(p.shape);
            p.main.simulationSpace = ParticleSystemSimulationSpace::World;
        });
        ps->Emit(400);
        const std::vector<Particle> all = Particles(*ps);
        ASSERT_EQ(all.size(), 400u) << c.name;
        // Wrong particles are counted rather than reported singly, so a broken shape gives one
        // message with a number instead of up to 400.
        int bad = 0;
        // The corners start inside out, so the first particle sets both of them.
        Vector3 lo(1e9f, 1e9f, 1e9f), hi(-1e9f, -1e9f, -1e9f);
        for (const Particle& p : all) {
            if (!c.ok(p.position, p.velocity)) ++bad;
            lo = Vector3::Min(lo, p.position);
            hi = Vector3::Max(hi, p.position);
        }
        EXPECT_EQ(bad, 0) << c.name;
        if (c.name != "shape module off") {
            // Catches a shape that puts all its particles on one valid point, which the check per
            // particle would accept. The smallest shape, the rim of radius 0.5, can reach a
            // diagonal of about 1.4. With the module off all particles share one point, so that
            // case is left out.
            EXPECT_GT((hi - lo).Magnitude(), 0.5f) << c.name << ": spread over the shape";
        }
    }
}

TEST(ParticleShape, TheTransformPlacesAndScalesTheShape) {
    World world;
    ParticleSystem* ps = AddSystem(world, "placed",
                                   [](ParticleSystem& p) {
                                       p.shape.shapeType = ParticleSystemShapeType::Sphere;
                                       p.shape.radius = 1;
                                       p.shape.radiusThickness = 0;
                                       p.main.simulationSpace = ParticleSystemSimulationSpace::World;
                                   },
                                   {10, 0, 0});
    // Scaled after the system was enabled but before Emit, so emission has to use the transform as
    // it stands then: radius 1 times 2 gives a distance of 2 from (10, 0, 0).
    ps->GetTransform()->SetLocalScale({2, 2, 2});
    ps->Emit(50);
    for (const Particle& p : Particles(*ps)) {
        EXPECT_NEAR(Vector3::Distance(p.position, {10, 0, 0}), 2.0f, 1e-4f);
        EXPECT_NEAR(p.velocity.Magnitude(), 1.0f, 1e-4f) << "the scale does not change the speed";
    }
}

// A stand-in for a skinned mesh renderer: a few world points with normals.
class FakeSkin : public Component, public IEmissionSurface {
public:
    std::vector<EmissionSurfacePoint> points;
    // Counts the calls; mutable because sampling is a const method.
    mutable int asked = 0;
    void SampleEmissionPoints(std::vector<EmissionSurfacePoint>& out) const override {
        ++asked;
        // Appends and does not clear, so whatever the caller already had in the list stays in
        // front.
        out.insert(out.end(), points.begin(), points.end());
    }
};

TEST(ParticleShape, AMeshSurfaceEmitsFromItsPointsAlongTheirNormals) {
    World world;
    GameObject* hand = world.CreateGameObject("hand");
    auto* skin = hand->AddComponent<FakeSkin>();
    // Position and normal pairs. The normals are unit vectors and all differ, so a position paired
    // with the wrong normal is noticed, and the velocity at speed 1 can be compared with the
    // normal itself.
    skin->points = {{{1, 0, 0}, {1, 0, 0}}, {{0, 2, 0}, {0, 1, 0}}, {{0, 0, 3}, {0, 0, 1}}};
    ParticleSystem* ps = AddSystem(world, "skin",
                                   [&](ParticleSystem& p) {
                                       p.shape.shapeType = ParticleSystemShapeType::MeshSurface;
                                       p.shape.meshSurface = skin;
                                       p.emission.rateOverTime = 720.0f;  // ten per frame
                                   },
                                   {5, 0, 0});  // the system's own place does not matter: the points are in world space
    world.Step();
    // Ten particles come out of that step, yet the points are fetched a single time and shared
    // between them.
    EXPECT_EQ(skin->asked, 1) << "once per step that emits";
    ASSERT_EQ(ps->ParticleCount(), 10);
    // Drops the ten particles that came from the step, so that the loop below sees just the 60
    // fresh ones.
    ps->Clear();
    ps->Emit(60);
    int at[3] = {0, 0, 0};
    for (const Particle& p : Particles(*ps)) {
        // Hides the World of the same name inside this loop. The particles are held in the
        // system's space, so they are taken back to world space before comparing them with the
        // surface's points.
        const Vector3 world = ps->GetTransform()->TransformPoint(p.position);  // local space by default
        bool found = false;
        for (int i = 0; i < 3; ++i)
            if (world == skin->points[i].position) {
                ++at[i];
                found = true;
                ExpectNear(ps->GetTransform()->TransformVector(p.velocity), skin->points[i].normal, "along the normal");
            }
        EXPECT_TRUE(found);
    }
    // Each point must have been picked at least once; a system stuck on the first point would pass
    // the loop above.
    EXPECT_GT(at[0], 0);
    EXPECT_GT(at[1], 0);
    EXPECT_GT(at[2], 0);

    // Without a surface (a hand of no kind) nothing is emitted.
    ps->Clear();
    ps->shape.meshSurface = nullptr;
    // The rate is still 720 per second, so the step tries emission over time and the next line
    // tries an explicit Emit, both without a surface.
    world.Step();
    ps->Emit(5);
    EXPECT_EQ(ps->ParticleCount(), 0);
    ps->shape.meshSurface = skin;
    // The shape still refers to the component when it is destroyed, and nobody resets the
    // reference; the test itself does not touch skin after this.
    world.DestroyImmediate(skin);
    ps->Emit(5);
    EXPECT_EQ(ps->ParticleCount(), 0) << "a destroyed surface reads as none";
}

}  // namespace
}  // namespace Engine
