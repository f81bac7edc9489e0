// Luminous strings made of particles. A TriggerableStrings lights up while the viewer's hands touch
// its particles (its host particle system's trigger reports), between Play and Stop of its
// TriggerablesManager. Every frame while enabled its touch time grows by activationSpeed while it
// was touched since the last frame (and it may be), and falls by deactivationSpeed otherwise,
// clamped to 0 .. the time of the activation curve's second key; the level t = activationCurve(touch
// time) colours its renderers (deactivationColor blended towards colorGradient(t) by
// interactionPercentage, through the shared override blocks) and is its sound's volume. Crossing
// the threshold upwards raises OnStringActivation once with the host's world position.
// Each string sound s hears it at InfluenceOverStrings[s] × t; the strings track writes those
// weights. A touch beginning is noted as "Strings" "Touched" (the string and the nearer hand).
//
// TriggerableStringsManager sets each string sound's volume every frame to the loudest string's
// share of it: its engine audio source, and, through the sound engine, the per-emitter parameter
// `volumeParameter` (0..1) on that source's object, where `playEvent` was posted when the manager
// was enabled.
//
// StringExplosion bursts its particles where a string crosses its activation threshold and notes
// "Strings" "Exploded" (the string).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "interactivity/IActivatableString.h"
#include "interactivity/OnParticleTriggerListener.h"
#include "interactivity/Triggerable.h"
#include "platform/anim/AnimationCurve.h"
#include "platform/anim/Gradient.h"
#include "platform/base/Event.h"
#include "platform/math/Color.h"
#include "platform/math/Vector3.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/MaterialPropertyBlock.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"
#include "platform/sound/AudioSource.h"

namespace Velmora {

class TriggerableStrings final : public Triggerable,
                                 public IActivatableString,
                                 public OnParticleTriggerListener::IReceiver {
public:
    static constexpr const char* COLOR_NAME = "_Color";

    // ---- authored
    float interactionPercentage = 0.0f;
    Engine::Color deactivationColor = Engine::Color::Black();
    std::vector<Engine::Ref<Engine::Transform>> rendererParentsToColorize;
    Engine::Ref<Engine::ParticleSystem> onParticleListenerHost;
    Engine::Gradient colorGradient{{{Engine::Color::Black(), 0.0f}, {Engine::Color::White(), 1.0f}},
                                   {{1.0f, 0.0f}, {1.0f, 1.0f}}};
    Engine::AnimationCurve activationCurve = Engine::AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
    float activationSpeed = 1.0f;
    float deactivationSpeed = 1.0f;

    // ---- state
    float triggeredTimer = 0.0f;
    bool canTrigger = false;
    bool triggered = false;
    float audioVolume = 0.0f;
    float t = 0.0f;
    bool active = false;
    float activationPercentageThreshold = 0.0f;
    Engine::Event<Engine::Vector3> OnStringActivation;
    // One weight per string sound; written each frame by the strings track (shared with its mixer).
    std::shared_ptr<std::vector<float>> InfluenceOverStrings;

    float StringPercentage() const override { return t; }
    const std::vector<Engine::Ref<Engine::Renderer>>& Renderers() const { return renderers; }

    void Play() override { canTrigger = true; }
    void Stop() override { canTrigger = false; }
    void Pause() override { SetEnabled(false); }
    void Resume() override { SetEnabled(true); }

    // Told by the host's trigger listener after every trigger pass that listed a particle.
    void ReceiveOnParticleTrigger(std::vector<Engine::Particle>& insideParticle,
                                  std::vector<Engine::Particle>& outsideParticle,
                                  std::vector<Engine::Particle>& enterParticle,
                                  std::vector<Engine::Particle>& exitParticle) override;
    // Sets the threshold (one per string: the last subscriber's counts) and subscribes; the token
    // unsubscribes.
    Engine::EventToken AddActivationListener(float activationPercentage,
                                             std::function<void(Engine::Vector3)> onActivation);
    // The interactive sound's subscription: for as long as the string lives.
    void SubscribeToActivation(float activationPercentage,
                               std::function<void(const Engine::Vector3&)> onActivation) override;
    float GetAudioVolume(size_t stringIndex) const;

    void Awake() override;
    void Update() override;

    template <class V>
    void Visit(V& v) {
        v("interactionPercentage", interactionPercentage);
        v("deactivationColor", deactivationColor);
        v("rendererParentsToColorize", rendererParentsToColorize);
        v("onParticleListenerHost", onParticleListenerHost);
        v("colorGradient", colorGradient);
        v("activationCurve", activationCurve);
        v("activationSpeed", activationSpeed);
        v("deactivationSpeed", deactivationSpeed);
    }

private:
    void ColorRenderers(float level);
    void NoteTouch(const std::vector<Engine::Particle>& entered, const std::vector<Engine::Particle>& inside);

    std::vector<Engine::Ref<Engine::Renderer>> renderers;
    std::vector<Engine::MaterialPropertyBlock*> props;
    int colorID = 0;
    double lastTriggerTime_ = -1.0e9;
    // The particles' trigger pass runs once per fixed step, not every frame: a frame without a
    // step still has the string touched as the last pass found it.
    double lastPassTime_ = -1.0;
    bool touchedAtLastPass_ = false;
};

class TriggerableStringsManager final : public Engine::Component {
public:
    std::vector<Engine::Ref<TriggerableStrings>> triggerableStrings;
    std::vector<Engine::Ref<Engine::AudioSource>> audioSources;
    std::string playEvent;
    std::string volumeParameter;

    // The volume string sound s is at now (0 with no strings).
    float VolumeOf(size_t s) const;

    void OnEnable() override;
    void Update() override;

    template <class V>
    void Visit(V& v) {
        v("triggerableStrings", triggerableStrings);
        v("audioSources", audioSources);
        v("playEvent", playEvent);
        v("volumeParameter", volumeParameter);
    }

private:
    std::vector<float> sent_;  // the parameter values last sent, one per sound
};

class StringExplosion final : public Engine::Component {
public:
    Engine::Ref<TriggerableStrings> strings;
    Engine::Ref<Engine::ParticleSystem> explosionParticles;
    float activationPercentage = 0.9f;
    int burstCount = 60;

    void Start() override;
    void OnDestroy() override;

    template <class V>
    void Visit(V& v) {
        v("strings", strings);
        v("explosionParticles", explosionParticles);
        v("activationPercentage", activationPercentage);
        v("burstCount", burstCount);
    }

private:
    void Explode(Engine::Vector3 position);

    Engine::EventToken subscription_{};
};

}  // namespace Velmora
