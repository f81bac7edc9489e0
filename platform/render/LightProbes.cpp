/*
 * Rebuild requests only raise a process-wide counter, which the getter reads back.
 */
#include "platform/render/LightProbes.h"

namespace Engine {

namespace {
int64_t gRequests = 0;
}

void LightProbes::TetrahedralizeAsync() { ++gRequests; }

int64_t LightProbes::TetrahedralizeRequestCount() { return gRequests; }

}  // namespace Engine
