// QueryTriggerInteraction: whether a ray cast or overlap query reports trigger colliders.
// UseGlobal follows Physics::QueriesHitTriggers() (true unless changed).
#pragma once

#include <cstdint>

namespace Engine {

enum class QueryTriggerInteraction : uint8_t { UseGlobal, Ignore, Collide };

}  // namespace Engine
