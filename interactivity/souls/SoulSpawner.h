// SoulSpawner: releases the souls that fly to the fake hands' palms. Every frame while enabled:
// once amountOfParticlesToSpawn waves are done it disables itself; otherwise, when spawnTimer has
// reached spawnCoolDown, a wave: with the rig present (RigReferenceManager), a copy of soulTemplate
// aimed at the left fake palm and then one aimed at the right ("Soul 1", "Soul 2" … in that order,
// children of the spawner, listed in SpawnedSouls); without the rig the wave counts as done but
// makes nothing; either way the timer restarts. Otherwise the timer grows by the frame's game
// time. The timer starts at spawnCoolDown, so the first wave comes at once.
//
// The first soul to reach its target fades every spawned soul out (FadeOutAllParticles: each is
// let go of first, so later arrivals do nothing more) and raises the current interactivity
// manager's OnSoulParticlesFadeOut. Souls of a wave that comes after that start fading at once and
// never raise it again: the broadcast is raised once per spawner.
//
// Journal: "Souls" "Spawned" (wave, souls) per wave, "Souls" "FadingOut" (souls) when the first
// arrival fades them all, and "Souls" "FadedOut" (souls) once every spawned soul has faded away.
#pragma once

#include <vector>

#include "interactivity/souls/Soul.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace Velmora {

class SoulSpawner final : public Engine::Component {
public:
    Engine::Ref<Soul> soulTemplate;
    int amountOfParticlesToSpawn = 2;
    float spawnCoolDown = 1.0f;
    int currentSpawnedAmount = 0;
    float spawnTimer = 0.0f;
    std::vector<Engine::Ref<Soul>> SpawnedSouls;

    // One frame of the spawner with this much game time (what Update does).
    void Tick(float dt);
    void FadeOutAllParticles();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    template <class V>
    void Visit(V& v) {
        v("soulTemplate", soulTemplate);
        v("amountOfParticlesToSpawn", amountOfParticlesToSpawn);
        v("spawnCoolDown", spawnCoolDown);
    }

private:
    void SpawnSoul(Engine::Transform* target, Hand hand);
    void SoulDestroyed(Soul* soul);

    int fadedSouls_ = 0;
    bool fadingOut_ = false;
};

}  // namespace Velmora
