/*
 * Turns game time into waves of souls and follows them through events until they are gone. Tick
 * makes a wave through SpawnSoul, which subscribes to each soul's destruction and, until the first
 * arrival, to the end of its seek. That arrival runs FadeOutAllParticles, whose fadingOut_ flag
 * changes how later souls start, while SoulDestroyed counts the finished fades. Nothing here
 * removes entries from SpawnedSouls, so its size is the number released so far and an entry may
 * refer to a soul already gone.
 */
#include "interactivity/souls/SoulSpawner.h"

#include <fmt/format.h>

#include "camera/RigReferenceManager.h"
#include "interactivity/FakeHandsController.h"
#include "interactivity/InteractivityManager.h"
#include "platform/assets/Instantiate.h"
#include "platform/base/Log.h"
#include "platform/reflect/Registry.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Journal.h"
#include "platform/scene/World.h"

namespace Velmora {

void SoulSpawner::Awake() {
    spawnTimer = spawnCoolDown;
    if (!soulTemplate)
        Engine::Log::Error(GetGameObject(), "SoulSpawner on {0}: soulTemplate is not set; no soul is released",
                           GetGameObject()->GetName());
}

void SoulSpawner::OnDestroy() {
    for (const Engine::Ref<Soul>& entry : SpawnedSouls)
        if (Soul* soul = entry.Get()) {
            soul->OnSeekEnded().Unsubscribe(this, &SoulSpawner::FadeOutAllParticles);
            soul->OnSoulDestroy.Unsubscribe(this, &SoulSpawner::SoulDestroyed);
        }
}

void SoulSpawner::Update() { Tick(GetGameObject()->GetWorld()->GetClock().DeltaTime()); }

void SoulSpawner::Tick(float dt) {
    if (currentSpawnedAmount >= amountOfParticlesToSpawn) {
        SetEnabled(false);
        return;
    }
    if (spawnTimer >= spawnCoolDown) {
        if (RigReferenceManager::Instance()) {
            const FakeHandsController* fakeHands = FakeHandsController::Instance();
            SpawnSoul(fakeHands ? fakeHands->LeftFakeHandPalmBone() : nullptr, Hand::Left);
            SpawnSoul(fakeHands ? fakeHands->RightFakeHandPalmBone() : nullptr, Hand::Right);
        }
        ++currentSpawnedAmount;
        spawnTimer = 0.0f;
        Engine::Journal::Note(*this, "Souls", "Spawned",
                              {{"wave", currentSpawnedAmount}, {"souls", static_cast<int32_t>(SpawnedSouls.size())}});
        // The wave's own frame adds no time. With a cool-down of 1 s and frames of 0.25 s, four
        // frames bring the timer from 0 to 1 and the fifth releases the next wave.
        return;
    }
    spawnTimer += dt;
}

void SoulSpawner::SpawnSoul(Engine::Transform* target, Hand hand) {
    Soul* soul = Engine::Instantiate(soulTemplate.Get(), GetTransform());
    if (!soul) return;
    // Named before the soul joins the list, hence the + 1: the first finds a size of 0 and becomes
    // "Soul 1".
    soul->GetGameObject()->SetName(fmt::format("Soul {0}", SpawnedSouls.size() + 1));
    soul->SetTarget(target, hand, SoulPalm::FakeHand);
    soul->OnSoulDestroy.Subscribe(this, &SoulSpawner::SoulDestroyed);
    SpawnedSouls.emplace_back(soul);
    // A wave after the first arrival joins the fade at once and cannot start it again.
    if (fadingOut_) soul->StartFadeOut();
    else soul->OnSeekEnded().Subscribe(this, &SoulSpawner::FadeOutAllParticles);
}

void SoulSpawner::FadeOutAllParticles() {
    if (fadingOut_) return;
    // Set before the loop and the broadcast, so that a call arriving from within either one
    // returns at the guard above.
    fadingOut_ = true;
    int fading = 0;
    for (const Engine::Ref<Soul>& entry : SpawnedSouls)
        if (Soul* soul = entry.Get()) {
            soul->OnSeekEnded().Unsubscribe(this, &SoulSpawner::FadeOutAllParticles);
            soul->StartFadeOut();
            ++fading;
        }
    Engine::Journal::Note(*this, "Souls", "FadingOut", {{"souls", fading}});
    if (InteractivityManager* manager = InteractivityManager::Instance())
        if (!manager->OnSoulParticlesFadeOut.Empty()) manager->OnSoulParticlesFadeOut.Raise();
}

void SoulSpawner::SoulDestroyed(Soul* soul) {
    // Only souls whose fade ran out count: a scene unloading under them is no fade-out.
    if (!soul->HasFadedOut()) return;
    ++fadedSouls_;
    // Destroyed souls stay in the list, so the counts can meet: two waves of two souls end at 4 ==
    // 4. The second condition keeps a first wave that has wholly faded from being reported as the
    // end while another is due.
    if (fadedSouls_ == static_cast<int>(SpawnedSouls.size()) && currentSpawnedAmount >= amountOfParticlesToSpawn)
        Engine::Journal::Note(*this, "Souls", "FadedOut", {{"souls", fadedSouls_}});
}

}  // namespace Velmora

VELMORA_COMPONENT(Velmora::SoulSpawner);
