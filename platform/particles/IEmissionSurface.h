// IEmissionSurface: what a particle system needs of a mesh it emits from. A component that has a
// surface (a skinned mesh renderer: its vertices skinned by the current bone poses) implements it
// and is set as the shape module's `meshSurface` with shapeType MeshSurface. In each simulation
// step (or Emit call) that emits, the system asks once for the current points and gives each new
// particle one of them at random: the particle starts there and moves along the point's normal
// (outward from the skin).
#pragma once

#include <vector>

#include "platform/math/Vector3.h"

namespace Engine {

struct EmissionSurfacePoint {
    Vector3 position;  // world space
    Vector3 normal;    // world space, unit length (zero when unknown: the particle then starts still)
};

class IEmissionSurface {
public:
    virtual ~IEmissionSurface() = default;
    // Appends the surface's current sample points to points (which the caller has cleared and whose
    // capacity it keeps, so a steady surface costs no allocation). No points: nothing is emitted.
    virtual void SampleEmissionPoints(std::vector<EmissionSurfacePoint>& points) const = 0;
};

}  // namespace Engine
