#include "interactivity/drums/DrumHitEffect.h"

#include "core/MaterialPropertyBlockDictionary.h"
#include "interactivity/drums/DrumsManager.h"
#include "platform/reflect/Registry.h"
#include "platform/render/Shader.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"

namespace Velmora {

void DrumHitEffect::Awake() {
    audioPlayer = GetComponent<Engine::AudioSource>();
    attachment = GetComponent<Attachment>();
    if (Engine::Transform* scaled = transformToScale.Get()) scaled->GetGameObject()->SetActive(false);
    for (Engine::Renderer* renderer : GetComponentsInChildren<Engine::Renderer>(true)) {
        renderers.emplace_back(renderer);
        propertyBlocks.push_back(&MaterialPropertyBlockDictionary::GetProp(renderer->GetInstanceID()));
    }
    colorId = Engine::Shader::PropertyToID(COLOR);
}

void DrumHitEffect::SetEffect(Engine::Transform* attachedTo, Engine::AudioClip* drumClip, float /*t*/,
                              std::span<const Engine::Color> colors) {
    // The durations are the manager's; taken now so the effect runs its course even if it goes.
    if (const DrumsManager* manager = DrumsManager::Instance()) {
        soundDurationWait = manager->SoundDuration();
        soundFadeOffDuration = manager->SoundFadeOffDuration();
    }
    if (Engine::AudioSource* source = audioPlayer.Get()) {
        source->SetClip(drumClip);
        source->SetVolume(1.0f);
    }
    if (Attachment* follow = attachment.Get()) follow->SetAttachment(attachedTo);
    // A drum with fewer colours than the effect has renderers was reported when the drums were set
    // up; the renderers without a colour keep theirs.
    const size_t count = std::min(renderers.size(), colors.size());
    for (size_t i = 0; i < count; ++i) {
        Engine::Renderer* renderer = renderers[i].Get();
        if (!renderer) continue;
        propertyBlocks[i]->SetColor(colorId, colors[i]);
        renderer->SetPropertyBlock(*propertyBlocks[i]);
    }
}

void DrumHitEffect::PlayEffect() {
    GetGameObject()->SetActive(true);
    inUse = true;
    if (Engine::AudioSource* source = audioPlayer.Get())
        if (source->GetClip()) source->Play();
    StartRoutine(ReturnAfterSound());
}

Engine::Routine DrumHitEffect::ReturnAfterSound() {
    co_await Engine::WaitForSeconds(soundDurationWait);
    const double start = Engine::Time::GameTime();
    const float fade = soundFadeOffDuration;
    float elapsed = 0.0f;
    while (elapsed < fade) {
        elapsed = static_cast<float>(Engine::Time::GameTime() - start);
        if (Engine::AudioSource* source = audioPlayer.Get()) source->SetVolume(1.0f - elapsed / fade);
        co_await Engine::NextFrame();
    }
    ResetEffect();
}

void DrumHitEffect::ResetEffect() {
    // Cleared, not left to die out: the next hit that takes this effect starts its particles afresh.
    if (Engine::ParticleSystem* particles = hitParticles.Get())
        particles->Stop(Engine::ParticleSystemStopBehavior::StopEmittingAndClear);
    inUse = false;
    GetGameObject()->SetActive(false);
}

}  // namespace Velmora

VELMORA_COMPONENT(Velmora::DrumHitEffect);
