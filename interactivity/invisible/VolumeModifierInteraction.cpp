/*
 * Turns hand movement into sound engine parameters while the component is enabled. Play subscribes
 * to the manager's collision event, gathers both hands and starts the updates; ShutDown undoes the
 * subscription and stops them. Each Update smooths speed, derives level from it and passes level
 * through every entry's curve. The collision handler only writes speedBump, which the next running
 * Update reads and decays.
 */
#include "interactivity/invisible/VolumeModifierInteraction.h"

#include "input/HandController.h"
#include "interactivity/InteractivityManager.h"
#include "platform/math/Mathf.h"
#include "platform/reflect/Registry.h"
#include "platform/scene/GameObject.h"
#include "platform/sound/SoundEmitter.h"
#include "platform/sound/SoundEngine.h"
#include "platform/time/Time.h"

namespace Velmora {

void VolumeModifierInteraction::Awake() { SetEnabled(false); }

void VolumeModifierInteraction::Play() {
    InteractivityManager* manager = InteractivityManager::Instance();
    // Playing twice with the same manager must not subscribe twice. If the instance has changed,
    // the old subscription is dropped before the new one is made.
    if (manager && listeningTo.Get() != manager) {
        StopListening();
        manager->OnInvisibleWorldCollision.Subscribe(this, &VolumeModifierInteraction::IncreaseCrystalAudioModifier);
        listeningTo = manager;
    }
    controllers.clear();
    controllers.emplace_back(HandController::Left());
    controllers.emplace_back(HandController::Right());
    refused.assign(mixerValues.size(), false);
    SetEnabled(true);
}

void VolumeModifierInteraction::ShutDown() {
    // speed, speedBump and level keep their values, so a later Play continues from them.
    StopListening();
    SetEnabled(false);
}

void VolumeModifierInteraction::OnDestroy() { StopListening(); }

void VolumeModifierInteraction::StopListening() {
    if (InteractivityManager* manager = listeningTo.Get())
        manager->OnInvisibleWorldCollision.Unsubscribe(this, &VolumeModifierInteraction::IncreaseCrystalAudioModifier);
    listeningTo = nullptr;
}

void VolumeModifierInteraction::IncreaseCrystalAudioModifier(Engine::Vector3) { speedBump = bumpIntensity; }

void VolumeModifierInteraction::Update() {
    if (const InteractivityManager* manager = InteractivityManager::Instance())
        if (manager->IsInteractivityPaused()) return;
    const float dt = Engine::Time::DeltaTime();
    // The hand that has moved most over its history gives its speed of this frame.
    float highest = 0.0f;
    for (const Engine::Ref<HandController>& c : controllers) {
        const HandController* hand = c.Get();
        if (hand && hand->HandPositionsSpeed() > highest) highest = hand->CurrentFrameSpeed();
    }
    // The threshold test below uses the bump as it was before this frame's decay.
    const float bump = speedBump;
    if (bump > 0.0f) speedBump = Engine::Mathf::Lerp(bump, 0.0f, volumeDecreaseSpeed * dt);
    // The bump only chooses the branch; the rising branch still aims at highest alone. With
    // volumeIncreaseSpeed 3 and a frame of 0.02 s, speed covers 6% of the remaining gap.
    if (highest + bump < minSpeed) speed = Engine::Mathf::Lerp(speed, 0.0f, volumeDecreaseSpeed * dt);
    else speed = Engine::Mathf::Lerp(speed, highest, volumeIncreaseSpeed * dt);
    // With maxSpeed 0.015, a speed of 0.006 gives level 0.4. A maxSpeed of 0 would divide by zero,
    // so there the level is simply on or off.
    level = maxSpeed != 0.0f ? Engine::Mathf::Clamp01(speed / maxSpeed) : (speed > 0.0f ? 1.0f : 0.0f);

    Engine::Sound::SoundEngine* engine = Engine::Sound::SoundEngine::Current();
    if (!engine) return;
    // Resizing keeps the flags of entries already logged; added entries start unlogged.
    if (refused.size() != mixerValues.size()) refused.resize(mixerValues.size(), false);
    for (size_t i = 0; i < mixerValues.size(); ++i) {
        const MixerValuesToLerp& entry = mixerValues[i];
        const float value =
            Engine::Mathf::Lerp(entry.minSourceVolume, entry.maxSourceVolume, entry.animationCurve.Evaluate(level));
        const Engine::Sound::SoundResult result = engine->SetRTPCValue(entry.name, value);
        // Every frame sets it again: one message tells enough.
        if (!Engine::Sound::Succeeded(result) && !refused[i]) {
            refused[i] = true;
            Engine::Sound::LogSoundFailure(result, "SetRTPCValue", entry.name, GetGameObject()->GetName());
        }
    }
}

}  // namespace Velmora

VELMORA_RECORD_NAMED(Velmora::VolumeModifierInteraction::MixerValuesToLerp, "MixerValuesToLerp");
VELMORA_COMPONENT(Velmora::VolumeModifierInteraction);
