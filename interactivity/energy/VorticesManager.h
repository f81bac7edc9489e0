// VorticesManager: the vortices of an energy scene. The first live manager is Instance(); a second
// one removes itself. While spawning (the vortex drawer's Play to the moment's end) a drawn path
// whose points lie, on average, at most vortexCreationInfluenceRange from their centre becomes a
// new vortex (a copy of vortexTemplate under this manager, "Energy Vortex 1", "Energy Vortex 2" …);
// hand positions are offered to the live vortices in creation order, the first that takes one
// keeps it. ClearVortices stops spawning and fades every vortex out. While spawning,
// DirectorTimeOffset grows with the number of vortices above energyRequiredToBeConsideredActive
// and shrinks by substractionTimeSpeed per second, never below 0.
//
// Journal: "Vortex" "Drawn" for each vortex made (its name, the points of its loop).
#pragma once

#include <vector>

#include "interactivity/energy/EnergyVortex.h"
#include "platform/math/Vector3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace Velmora {

class VorticesManager final : public Engine::Component {
public:
    static VorticesManager* Instance() { return instance.Get(); }
    static void ResetInstance() { instance = nullptr; }

    // ---- authored
    Engine::Ref<EnergyVortex> vortexTemplate;
    float vortexCreationInfluenceRange = 0.25f;
    float additionTimeSpeed = 3.0f;
    float substractionTimeSpeed = 1.0f;
    float energyRequiredToBeConsideredActive = 0.5f;
    bool isSpawningVortices = false;

    bool IsSpawningVortices() const { return isSpawningVortices; }
    float DirectorTimeOffset() const { return directorTimeOffset; }
    // Live vortices, in creation order.
    const std::vector<EnergyVortex*>& EnergyVortices() const { return energyVortices; }

    void ClearVortices();
    // The vortex that took the position, or null.
    EnergyVortex* UpdateVorticesHandPosition(const Engine::Vector3& currentHandPosition);
    bool CreateNewVortex(const std::vector<Engine::Vector3>& initialPositions);
    // A new list of every live vortex but this one.
    std::vector<EnergyVortex*> GetOtherVortices(const EnergyVortex* vortex) const;
    // Mean distance of the points from their centroid (0 for none).
    static float MeanSpread(const std::vector<Engine::Vector3>& points);

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    template <class V>
    void Visit(V& v) {
        v("vortexTemplate", vortexTemplate);
        v("vortexCreationInfluenceRange", vortexCreationInfluenceRange);
        v("additionTimeSpeed", additionTimeSpeed);
        v("substractionTimeSpeed", substractionTimeSpeed);
        v("energyRequiredToBeConsideredActive", energyRequiredToBeConsideredActive);
        v("isSpawningVortices", isSpawningVortices);
    }

private:
    void RemoveVortexFromTheList(EnergyVortex* vortex);

    static inline Engine::Ref<VorticesManager> instance;
    float directorTimeOffset = 0.0f;
    std::vector<EnergyVortex*> energyVortices;  // each unsubscribes itself as it goes
    int made = 0;
};

}  // namespace Velmora
