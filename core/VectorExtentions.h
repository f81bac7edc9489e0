// VectorExtentions: the small vector reshapes the system uses everywhere.
#pragma once

#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/math/Vector4.h"

namespace Velmora::VectorExtentions {

// (v.x, v.z): a position on the ground plane.
inline Engine::Vector2 XZ(const Engine::Vector3& v) { return {v.x, v.z}; }
// (v.x, 0, v.z): the vector flattened onto the ground plane.
inline Engine::Vector3 XOZ(const Engine::Vector3& v) { return {v.x, 0.0f, v.z}; }
// (v.x, v.y, v.z, value).
inline Engine::Vector4 XYZw(const Engine::Vector3& v, float value) { return {v.x, v.y, v.z, value}; }

}  // namespace Velmora::VectorExtentions
