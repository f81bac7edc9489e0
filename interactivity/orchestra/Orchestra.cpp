/*
 * Fades groups of musicians in and out, in colour and in volume, as rays come and go. The manager
 * initializes its groups when enabled, then passes changes of isInteracting on to them. TurnOn
 * draws a layer from the manager's shared audioIndex, TurnOff gives one back, and both start a
 * FadeRoutine that drives SetVolume and SetColor frame by frame. A fade-on that runs to its end
 * sets turnedOn, after which TurnOn and TurnOff do nothing. Initialize has to run first, since it
 * fills the renderer, block and collider lists the others use.
 */
#include "interactivity/orchestra/Orchestra.h"

#include <cmath>

#include "core/MaterialPropertyBlockDictionary.h"
#include "input/HandController.h"
#include "platform/base/Log.h"
#include "platform/math/Mathf.h"
#include "platform/reflect/Registry.h"
#include "platform/render/Shader.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Journal.h"
#include "platform/scene/World.h"
#include "platform/sound/SoundEmitter.h"
#include "platform/time/Time.h"

namespace Velmora {

using Engine::Color;

// ---- OrchestraMusician

void OrchestraMusician::Awake() {
    // An animator assigned beforehand wins; otherwise the one on the same object is used.
    if (!animatorController) animatorController = GetComponent<Engine::Animator>();
}

void OrchestraMusician::TurnOn() {
    if (Engine::Animator* animator = animatorController.Get()) animator->SetTrigger(playAnimationId);
}

// ---- OrchestraGroupController

void OrchestraGroupController::Initialize(const Color& off, const Color& on, float duration) {
    offColor = off;
    onColor = on;
    fadeDuration = duration;
    Engine::Transform* self = GetTransform();
    if (Engine::Transform* parent = self->Parent()) parent->GetGameObject()->SetActive(true);
    GetGameObject()->SetActive(true);

    colorId_ = Engine::Shader::PropertyToID(COLOR);
    soundSource = GetComponent<Engine::AudioSource>();
    // The lists are emptied before filling because Initialize runs each time the manager is
    // enabled; otherwise every entry would be doubled.
    colliders.clear();
    for (Engine::Collider* c : GetGameObject()->GetComponents<Engine::Collider>()) colliders.emplace_back(c);
    renderers.clear();
    blocks_.clear();
    for (Engine::Renderer* r : GetComponentsInChildren<Engine::Renderer>(true)) {
        renderers.emplace_back(r);
        // blocks_[i] belongs to renderers[i], so both lists must grow together. The pointers refer
        // to the dictionary's entries and are not owned here.
        blocks_.push_back(&MaterialPropertyBlockDictionary::GetProp(r->GetInstanceID()));
    }
    groupMusicians.clear();
    for (OrchestraMusician* m : GetComponentsInChildren<OrchestraMusician>(true)) groupMusicians.emplace_back(m);

    if (Engine::AudioSource* source = soundSource.Get()) {
        source->loop = true;
        source->SetVolume(0.0f);
    }
    // The group comes up from black to its off colour; this fade is not the group's own, so a
    // ray arriving meanwhile does not reverse it. A manager being switched on with its groups sets
    // them up before they are on themselves, so the fade starts with the group's next update.
    introPending_ = true;
    SetColor(Color::Black());
}

void OrchestraGroupController::Update() {
    if (!introPending_) return;
    // Cleared before the fade starts, so one Initialize leads to one intro fade.
    introPending_ = false;
    // With fadeOn false the blend runs from the third argument back to the second: black at 0 s,
    // halfway at 0.75 s, offColor at 1.5 s. The handle is not kept in currentRoutine, so IsFading
    // does not count this fade.
    StartRoutine(FadeRoutine(false, offColor, Color::Black(), 1.5f, false));
}

bool OrchestraGroupController::IsFading() const {
    // currentRoutine is not cleared when a fade ends, so the world is asked whether the routine
    // still runs.
    return currentRoutine.Valid() && GetGameObject()->GetWorld()->Routines().IsRunning(currentRoutine);
}

Color OrchestraGroupController::CurrentColor() const {
    // Takes the first renderer that still exists and skips lost references; a renderer that
    // reports no colour counts as black.
    for (const auto& r : renderers)
        if (const Engine::Renderer* renderer = r.Get())
            return renderer->GetEffectiveColor(colorId_).value_or(Color::Black());
    return Color::Black();
}

void OrchestraGroupController::TurnOn() {
    if (turnedOn || turningOn || !canInteract) return;
    OrchestraGroupsManager* manager = OrchestraGroupsManager::Instance();
    // GetCurrentAudio advances audioIndex, so it must come before layer_ is read: from -1 the
    // first group moves it to 0 and records layer 0.
    Engine::AudioClip* clip = manager ? manager->GetCurrentAudio() : nullptr;
    layer_ = manager ? manager->audioIndex : -1;
    if (Engine::AudioSource* source = soundSource.Get()) {
        // The source is started here, at volume 0, where the music already is: the fade brings it in.
        source->SetClip(clip);
        if (clip) {
            // Starting at the shared position keeps this layer in step with those already playing.
            // Without a clip nothing is played, but the fade below still runs.
            source->SetTime(manager ? manager->GetCurrentAudioTime() : 0.0f);
            source->Play();
        }
    }
    if (manager && layer_ >= 0 && static_cast<size_t>(layer_) < manager->orchestraEvents.size() &&
        !manager->orchestraEvents[static_cast<size_t>(layer_)].empty()) {
        // A layer taken before and handed back still plays, silent: it goes, so that the
        // parameter this group's fade drives is heard by its new layer alone.
        if (posted_)
            if (Engine::Sound::SoundEmitter* emitter = Engine::Sound::EmitterOf(GetGameObject()))
                Engine::Sound::LogSoundFailure(emitter->StopAll(), "StopAll", "", GetGameObject()->GetName());
        // The parameter first, so the layer starts silent.
        posted_ = true;
        // SetVolume sends the parameter only while posted_ is true, hence the flag is raised just
        // before. Afterwards posted_ records whether the event was really accepted, and a refused
        // one stops further sends.
        SetVolume(0.0f);
        posted_ = Engine::Sound::Succeeded(
            Engine::Sound::PostEvent(manager->orchestraEvents[static_cast<size_t>(layer_)], GetGameObject()));
    }
    turningOn = true;
    Fade(true);
}

void OrchestraGroupController::TurnOff() {
    // Only a group still on its way up can be reversed; one that has finished or never started
    // ignores the ray's exit.
    if (turnedOn || !turningOn || !canInteract) return;
    if (OrchestraGroupsManager* manager = OrchestraGroupsManager::Instance())
        manager->audioIndex = std::max(-1, manager->audioIndex - 1);
    layer_ = -1;
    turningOn = false;
    Fade(false);
}

void OrchestraGroupController::Fade(bool fadeOn) {
    if (IsFading()) {
        // The reversed fade starts from where this one stands instead of jumping.
        fadeOffset = std::fabs(currentTime - fadeDuration);
        StopRoutine(currentRoutine);
    } else {
        fadeOffset = 0.0f;
    }
    // A duration of 0 tells FadeRoutine to use fadeDuration.
    currentRoutine = StartRoutine(FadeRoutine(fadeOn, offColor, onColor, 0.0f, true));
}

void OrchestraGroupController::DisableInteraction() {
    // Cleared first, so rays can no longer start or reverse a fade while the group darkens.
    canInteract = false;
    if (currentRoutine.Valid()) StopRoutine(currentRoutine);
    // An earlier reversal may have left an offset, which would make this fade begin partway
    // through.
    fadeOffset = 0.0f;
    // fadeOn is false, so the colour runs from what the group shows now to black over 3 seconds.
    currentRoutine = StartRoutine(FadeRoutine(false, Color::Black(), CurrentColor(), 3.0f, true));
}

void OrchestraGroupController::SetColor(const Color& color) {
    // The loop indexes both lists together, so nothing is written unless they match in length.
    if (renderers.size() != blocks_.size()) return;
    for (size_t i = 0; i < renderers.size(); ++i) {
        Engine::Renderer* renderer = renderers[i].Get();
        if (!renderer) continue;
        blocks_[i]->SetColor(colorId_, color);
        renderer->SetPropertyBlock(*blocks_[i]);
    }
}

void OrchestraGroupController::SetVolume(float volume) {
    if (Engine::AudioSource* source = soundSource.Get()) source->SetVolume(volume);
    const OrchestraGroupsManager* manager = OrchestraGroupsManager::Instance();
    // The audio source gets every volume, the sound engine only changed ones. sentVolume_ starts
    // at -1, outside the 0..1 range, so the first value is always sent.
    if (!posted_ || !manager || manager->volumeParameter.empty() || volume == sentVolume_) return;
    Engine::Sound::SetRTPCValue(manager->volumeParameter, volume, GetGameObject());
    sentVolume_ = volume;
}

Engine::Routine OrchestraGroupController::FadeRoutine(bool fadeOn, Color start, Color end, float duration, bool own) {
    // Only the group's own fade keeps its progress in currentTime, where a reversal reads it; the
    // first fade from black runs beside it and keeps its own.
    float time = 0.0f;
    if (own) currentTime = 0.0f;
    const float offset = own ? fadeOffset : 0.0f;
    const float d = duration == 0.0f ? fadeDuration : duration;
    const double begin = Engine::Time::GameTime();
    // The test precedes the step, so the last pass runs with time at or beyond d and the volume
    // lands on exactly 0 or 1 after clamping.
    while (time < d) {
        // Measured from the start time rather than summed per frame; the offset moves a reversed
        // fade ahead.
        time = static_cast<float>(Engine::Time::GameTime() - begin) + offset;
        if (own) currentTime = time;
        const float k = d > 0.0f ? time / d : 1.0f;
        const float a = fadeOn ? k : 1.0f - k;
        SetVolume(Engine::Mathf::Clamp01(a));
        SetColor(Color::Lerp(start, end, a));
        co_await Engine::NextFrame();
    }
    // What follows marks the group as on, so a fade-off or the intro must end here.
    if (!fadeOn) co_return;
    for (const auto& m : groupMusicians)
        if (OrchestraMusician* musician = m.Get()) musician->TurnOn();
    for (const auto& c : colliders)
        if (Engine::Collider* collider = c.Get()) collider->SetEnabled(false);
    // No co_await lies between switching off the colliders and setting this flag. If the raycaster
    // then loses the group and sends its exit, TurnOff finds turnedOn set and returns.
    turnedOn = true;
    turningOn = false;
    Engine::Journal::Note(*this, "Orchestra", "GroupOn",
                          {{"group", std::string_view(GetGameObject()->GetName())}, {"layer", layer_}});
}

// ---- OrchestraGroupsManager

void OrchestraGroupsManager::Awake() { instance = this; }

void OrchestraGroupsManager::OnDestroy() {
    // Another manager may have taken over the static pointer in its Awake; it must not be cleared
    // by this one.
    if (instance == this) instance = nullptr;
}

void OrchestraGroupsManager::OnEnable() {
    for (const auto& g : orchestraGroups)
        if (OrchestraGroupController* group = g.Get()) group->Initialize(turnedOffColor, turnedOnColor, fadeDuration);
    // The shared music position starts to advance only from here, after the groups have been set
    // up.
    initialized = true;
    if (HandController* left = HandController::Left()) left->SetVisibility(HandVisibilityState::FadeIn, false);
}

void OrchestraGroupsManager::Update() {
    if (initialized) {
        currentAudioTime += Engine::Time::DeltaTime();
        const Engine::AudioClip* first = orchestraAudios.empty() ? nullptr : orchestraAudios.front().Get();
        if (first && currentAudioTime > first->Length()) currentAudioTime = 0.0f;
    }
    // canInteract holds the last state passed to the groups and isInteracting the wanted one.
    // Comparing them makes each change reach the groups once, not every frame.
    if (isInteracting && !canInteract) {
        for (const auto& g : orchestraGroups)
            if (OrchestraGroupController* group = g.Get()) group->canInteract = true;
        canInteract = true;
    } else if (canInteract && !isInteracting) {
        for (const auto& g : orchestraGroups)
            if (OrchestraGroupController* group = g.Get()) group->DisableInteraction();
        canInteract = false;
    }
}

Engine::AudioClip* OrchestraGroupsManager::GetCurrentAudio() {
    // The index moves on even when no layer is left, so a failed call also has to be balanced by
    // giving one back.
    ++audioIndex;
    if (audioIndex >= 0 && static_cast<size_t>(audioIndex) < orchestraAudios.size())
        return orchestraAudios[static_cast<size_t>(audioIndex)].Get();
    Engine::Log::Error(GetGameObject(), "Tried to get an audio with invalid index {0}", audioIndex);
    return nullptr;
}

void OrchestraGroupsManager::ReduceAudioIndex() { audioIndex = std::max(-1, audioIndex - 1); }

}  // namespace Velmora

VELMORA_COMPONENT(Velmora::OrchestraMusician);
VELMORA_COMPONENT(Velmora::OrchestraGroupController);
VELMORA_COMPONENT(Velmora::OrchestraGroupsManager);
VELMORA_METHOD(Velmora::OrchestraGroupsManager, SetInteracting);
