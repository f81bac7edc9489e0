// LightProbes: the engine's light-probe network. Rebuilding it (tetrahedralisation) is asked for
// after scenes with probes load; headless runs have no probes to build, so a request is recorded
// (counted) and nothing waits for it.
#pragma once

#include <cstdint>

namespace Engine {

class LightProbes {
public:
    LightProbes() = delete;

    // Asks for the network to be rebuilt in the background; returns at once.
    static void TetrahedralizeAsync();
    // How many rebuilds have been asked for in this run.
    static int64_t TetrahedralizeRequestCount();
};

}  // namespace Engine
