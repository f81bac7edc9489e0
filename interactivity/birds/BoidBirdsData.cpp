#include "interactivity/birds/BoidBirdsData.h"

#include <algorithm>

#include "platform/reflect/Registry.h"

namespace Velmora {

float BoidBirdsData::MaxNeighbourRadius() const {
    // The 0.0f entry keeps the search distance from going negative when all three radii are.
    return std::max({cohesionNeighbourRadius, separationNeighbourRadius, alignmentNeighbourRadius, 0.0f});
}

}  // namespace Velmora

VELMORA_ASSET(Velmora::BoidBirdsData);
