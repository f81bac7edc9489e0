/*
 * Keeps the list of living vortices, makes new ones from drawn paths and moves directorTimeOffset
 * according to how many are active. A vortex enters the list in CreateNewVortex and leaves through
 * its OnVortexDestroy event, so the raw pointers depend on that event being raised before the
 * vortex is gone.
 */
#include "interactivity/energy/VorticesManager.h"

#include <fmt/format.h>
#include <algorithm>

#include "platform/assets/Instantiate.h"
#include "platform/reflect/Registry.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Journal.h"
#include "platform/scene/World.h"
#include "platform/time/Time.h"

namespace Velmora {

using Engine::Vector3;

void VorticesManager::Awake() {
    // A second manager asks for its own destruction and leaves the instance as it was.
    if (VorticesManager* live = instance.Get(); live && live != this) {
        GetGameObject()->GetWorld()->Destroy(this);
        return;
    }
    instance = this;
    energyVortices.clear();
    energyVortices.reserve(16);
}

void VorticesManager::OnDestroy() {
    for (EnergyVortex* v : energyVortices)
        v->OnVortexDestroy.Unsubscribe(this, &VorticesManager::RemoveVortexFromTheList);
    energyVortices.clear();
}

// The mean distance from the centre measures size, not roundness: ten points 0.1 apart in a
// straight line give 0.25, and points spaced evenly on a circle give its radius.
float VorticesManager::MeanSpread(const std::vector<Vector3>& points) {
    if (points.empty()) return 0.0f;
    const Vector3 centre = EnergyVortex::MeanOf(points);
    float sum = 0.0f;
    for (const Vector3& p : points) sum += Vector3::Distance(p, centre);
    return sum / static_cast<float>(points.size());
}

// The first vortex in creation order that accepts the position ends the search, so where two
// overlap the older one is fed.
EnergyVortex* VorticesManager::UpdateVorticesHandPosition(const Vector3& currentHandPosition) {
    for (EnergyVortex* vortex : energyVortices)
        if (EnergyVortex* taken = vortex->FeedVortexPosition(currentHandPosition)) return taken;
    return nullptr;
}

bool VorticesManager::CreateNewVortex(const std::vector<Vector3>& initialPositions) {
    if (!isSpawningVortices || !vortexTemplate) return false;
    const float spread = MeanSpread(initialPositions);
    if (spread > vortexCreationInfluenceRange) return false;
    EnergyVortex* vortex = Engine::Instantiate(vortexTemplate.Get(), GetTransform());
    if (!vortex) return false;
    vortex->GetGameObject()->SetName(fmt::format("Energy Vortex {0}", ++made));
    // Set-up has to precede the journal note, which reads the average position as the place of the
    // vortex.
    vortex->SetUpVortex(initialPositions);
    energyVortices.push_back(vortex);
    vortex->OnVortexDestroy.Subscribe(this, &VorticesManager::RemoveVortexFromTheList);
    const Vector3 at = vortex->initialAveragePosition;
    Engine::Journal::Note(*this, "Vortex", "Drawn",
                          {{"vortex", std::string_view(vortex->GetGameObject()->GetName())},
                           {"points", static_cast<int32_t>(initialPositions.size())},
                           {"spread", spread},
                           {"x", at.x},
                           {"y", at.y},
                           {"z", at.z}});
    return true;
}

// Erasing shifts the list, so this must not be reached while a loop is walking over
// energyVortices.
void VorticesManager::RemoveVortexFromTheList(EnergyVortex* vortex) {
    vortex->OnVortexDestroy.Unsubscribe(this, &VorticesManager::RemoveVortexFromTheList);
    energyVortices.erase(std::remove(energyVortices.begin(), energyVortices.end(), vortex), energyVortices.end());
}

std::vector<EnergyVortex*> VorticesManager::GetOtherVortices(const EnergyVortex* vortex) const {
    std::vector<EnergyVortex*> others;
    for (EnergyVortex* v : energyVortices)
        if (v != vortex) others.push_back(v);
    return others;
}

void VorticesManager::Update() {
    if (!isSpawningVortices) return;
    int active = 0;
    for (const EnergyVortex* v : energyVortices) active += v->GetCurrentEnergyT() > energyRequiredToBeConsideredActive;
    const float dt = Engine::Time::DeltaTime();
    // Each active vortex adds time, but the subtraction counts once: with speeds 1 and 0.5, two
    // active vortices and a 0.02 s frame, the offset grows by 0.04 - 0.01 = 0.03. With none active
    // it runs back and stops at 0.
    directorTimeOffset = std::max(
        0.0f, directorTimeOffset + additionTimeSpeed * dt * static_cast<float>(active) - substractionTimeSpeed * dt);
}

void VorticesManager::ClearVortices() {
    SetEnabled(false);
    // From here CreateNewVortex refuses new paths, while the fading vortices stay listed until
    // their own event removes them.
    isSpawningVortices = false;
    // Destruction waits for the frame's end, so the list stands still meanwhile.
    for (EnergyVortex* v : energyVortices) v->ClearVortex();
}

}  // namespace Velmora

VELMORA_COMPONENT(Velmora::VorticesManager);
