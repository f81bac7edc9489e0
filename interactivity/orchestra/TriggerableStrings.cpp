/*
 * Lets particle contact charge up strings that glow, sound and fire an event. Particle reports set
 * triggered; each Update turns that into a timer, evaluates activationCurve at it and uses the
 * result t for the colour, audioVolume and the activation threshold. TriggerableStringsManager
 * reads the strings' volumes and gives each audio source the loudest one. StringExplosion
 * subscribes to a string's activation and emits a burst where it happened.
 */
#include "interactivity/orchestra/TriggerableStrings.h"

#include <algorithm>

#include "core/MaterialPropertyBlockDictionary.h"
#include "input/HandController.h"
#include "platform/reflect/Registry.h"
#include "platform/render/Shader.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Journal.h"
#include "platform/scene/World.h"
#include "platform/sound/SoundEmitter.h"
#include "platform/time/Time.h"

namespace Velmora {

using Engine::Color;
using Engine::Vector3;

namespace {

// A report within this many fixed steps (and a frame) of the last one continues the same touch:
// reports come once per fixed step, and a frame may hold none or several.
constexpr double TOUCH_GAP_STEPS = 2.0;

}  // namespace

// ---- TriggerableStrings

void TriggerableStrings::Awake() {
    Engine::ParticleSystem* host = onParticleListenerHost.Get();
    if (!host) {
        // A string without its particles has nothing to be touched by.
        GetGameObject()->GetWorld()->Destroy(this);
        // The rest of Awake dereferences host, so it must not run on without one.
        return;
    }
    // canTrigger and triggeredTimer start false and 0; not reset here, since a manager switched on
    // with its strings may play them before they wake.
    colorID = Engine::Shader::PropertyToID(COLOR_NAME);
    // The listener holds its receivers weakly: a destroyed string is passed over, never told.
    OnParticleTriggerListener::AddReceiver(host, this);
    renderers.clear();
    for (Engine::Renderer* r : host->GetComponentsInChildren<Engine::Renderer>(true)) renderers.emplace_back(r);
    for (const auto& parent : rendererParentsToColorize)
        if (const Engine::Transform* p = parent.Get())
            for (Engine::Renderer* r : p->GetComponentsInChildren<Engine::Renderer>(true)) renderers.emplace_back(r);
    // props[i] belongs to renderers[i]; ColorRenderers counts by props and indexes both, so the
    // two lists must be rebuilt together.
    props.clear();
    for (const auto& r : renderers) props.push_back(&MaterialPropertyBlockDictionary::GetProp(r->GetInstanceID()));
    audioVolume = 0.0f;
}

void TriggerableStrings::ReceiveOnParticleTrigger(std::vector<Engine::Particle>& insideParticle,
                                                  std::vector<Engine::Particle>&,
                                                  std::vector<Engine::Particle>& enterParticle,
                                                  std::vector<Engine::Particle>&) {
    // This condition guards only the journal note. triggered is set regardless, and Update checks
    // canTrigger itself.
    if (canTrigger && IsEnabled()) {
        const double now = Engine::Time::GameTime();
        // With fixed steps of 0.02 s and a frame of 0.011 s the limit is about 0.051 s: a report
        // 0.02 s after the last continues the touch, one 0.2 s after begins a new one.
        if (now - lastTriggerTime_ >
            TOUCH_GAP_STEPS * Engine::Time::FixedDeltaTime() + Engine::Time::DeltaTime() + 1e-6)
            NoteTouch(enterParticle, insideParticle);
        // Renewed by every report, so a long unbroken touch is noted once, at its start.
        lastTriggerTime_ = now;
    }
    triggered = true;
}

// Names the hand nearer to the first particle reported inside.
void TriggerableStrings::NoteTouch(const std::vector<Engine::Particle>& entered,
                                   const std::vector<Engine::Particle>& inside) {
    const Engine::ParticleSystem* host = onParticleListenerHost.Get();
    if (!host) return;
    // Particles that have just entered mark the contact best; if there are none, those already
    // inside serve. With both lists empty the host's own position is used.
    const std::vector<Engine::Particle>& touched = entered.empty() ? inside : entered;
    Vector3 where = host->GetTransform()->Position();
    if (!touched.empty()) {
        where = touched.front().position;
        // Particles simulated in local space are brought into world space before the distance to
        // the hands is measured.
        if (host->main.simulationSpace == Engine::ParticleSystemSimulationSpace::Local)
            where = host->GetTransform()->TransformPoint(where);
    }
    const HandController* left = HandController::Left();
    const HandController* right = HandController::Right();
    std::string_view hand = "None";
    // Squared distances give the same order without a square root. Equal distances count as the
    // right hand.
    if (left && right)
        hand = (left->HandPosition() - where).SqrMagnitude() < (right->HandPosition() - where).SqrMagnitude() ? "Left"
                                                                                                              : "Right";
    else if (left || right) hand = left ? "Left" : "Right";
    Engine::Journal::Note(*this, "Strings", "Touched",
                          {{"string", std::string_view(GetGameObject()->GetName())}, {"hand", hand}});
}

void TriggerableStrings::Update() {
    const float dt = Engine::Time::DeltaTime();
    const double pass = Engine::Time::FixedTime();
    // Reports come with fixed steps, so a frame in which FixedTime has not moved says nothing new.
    // It keeps the previous answer; otherwise the timer would fall back on such frames in the
    // middle of a touch.
    if (pass != lastPassTime_) {
        touchedAtLastPass_ = triggered;
        lastPassTime_ = pass;
    } else if (triggered) {
        // A report seen without a new fixed time still counts as a touch, but its absence never
        // clears one here.
        touchedAtLastPass_ = true;
    }
    // With canTrigger off the timer runs down even while particles are touching.
    if (canTrigger && touchedAtLastPass_) triggeredTimer += dt * activationSpeed;
    else triggeredTimer -= dt * deactivationSpeed;
    const auto& keys = activationCurve.keys();
    // The timer's upper end is the time of the second key, or of the only key, or 0 for an empty
    // curve. With keys at 0 and 2 it stays within 0..2, so a string held for 10 s starts to fall
    // as soon as it is released.
    const float top = keys.size() >= 2 ? keys[1].time : (keys.empty() ? 0.0f : keys[0].time);
    // std::clamp needs its lower bound not to exceed the upper one, hence the max for a key with a
    // negative time.
    triggeredTimer = std::clamp(triggeredTimer, 0.0f, std::max(top, 0.0f));

    t = activationCurve.Evaluate(triggeredTimer);
    ColorRenderers(t);
    audioVolume = t;

    // active makes the event fire once per crossing. With a threshold of 0.5, values of 0.4, 0.52
    // and 0.6 raise it only at 0.52; t must drop below 0.5 before it can fire again.
    if (!active && t >= activationPercentageThreshold) {
        active = true;
        const Engine::ParticleSystem* host = onParticleListenerHost.Get();
        if (host && !OnStringActivation.Empty()) OnStringActivation.Raise(host->GetTransform()->Position());
    } else if (t < activationPercentageThreshold) {
        active = false;
    }
    // Consumed at the end of the frame, so the next Update sees only reports that arrived since.
    triggered = false;
}

void TriggerableStrings::ColorRenderers(float level) {
    // interactionPercentage weighs the whole effect: at 0 the string keeps deactivationColor, at 1
    // it shows the full gradient colour.
    const Color color = Color::Lerp(deactivationColor, colorGradient.Evaluate(level), interactionPercentage);
    for (size_t i = 0; i < props.size(); ++i) {
        props[i]->SetColor(colorID, color);
        if (Engine::Renderer* r = renderers[i].Get()) r->SetPropertyBlock(*props[i]);
    }
}

Engine::EventToken TriggerableStrings::AddActivationListener(float activationPercentage,
                                                             std::function<void(Engine::Vector3)> onActivation) {
    // The string has a single threshold, so the latest call sets it for all listeners, even when
    // it passes no function.
    activationPercentageThreshold = activationPercentage;
    return onActivation ? OnStringActivation.Subscribe(std::move(onActivation)) : Engine::EventToken{};
}

void TriggerableStrings::SubscribeToActivation(float activationPercentage,
                                               std::function<void(const Engine::Vector3&)> onActivation) {
    // Checked here because the lambda below is never empty itself: wrapping an empty function
    // would subscribe it and throw when the event is raised.
    if (!onActivation) {
        activationPercentageThreshold = activationPercentage;
        return;
    }
    // The token is not handed out, so a listener added this way cannot be removed through one.
    AddActivationListener(activationPercentage,
                          [f = std::move(onActivation)](Engine::Vector3 position) { f(position); });
}

float TriggerableStrings::GetAudioVolume(size_t stringIndex) const {
    // A string without influence values, or with too few for this index, contributes silence.
    // Otherwise an influence of 0.5 at audioVolume 0.8 gives 0.4.
    if (!InfluenceOverStrings || stringIndex >= InfluenceOverStrings->size()) return 0.0f;
    return (*InfluenceOverStrings)[stringIndex] * audioVolume;
}

// ---- TriggerableStringsManager

float TriggerableStringsManager::VolumeOf(size_t s) const {
    float loudest = 0.0f;
    bool any = false;
    for (const auto& entry : triggerableStrings)
        if (const TriggerableStrings* strings = entry.Get()) {
            const float v = strings->GetAudioVolume(s);
            // The first value is taken as it is, so the initial 0 stands only when there are no
            // strings, and does not act as a floor.
            loudest = any ? std::max(loudest, v) : v;
            any = true;
        }
    return loudest;
}

void TriggerableStringsManager::OnEnable() {
    // -1 marks a value not yet sent; a first volume of 0 or more differs from it and so goes out.
    sent_.assign(audioSources.size(), -1.0f);
    if (playEvent.empty()) return;
    // The event is posted on each source's own object, the same one on which Update sets the
    // volume parameter.
    for (const auto& entry : audioSources)
        if (Engine::AudioSource* source = entry.Get()) Engine::Sound::PostEvent(playEvent, source->GetGameObject());
}

void TriggerableStringsManager::Update() {
    // If the list of sources changes in length, the remembered values may no longer line up, so
    // all are sent anew.
    if (sent_.size() != audioSources.size()) sent_.assign(audioSources.size(), -1.0f);
    for (size_t s = 0; s < audioSources.size(); ++s) {
        Engine::AudioSource* source = audioSources[s].Get();
        if (!source) continue;
        const float volume = VolumeOf(s);
        source->SetVolume(volume);
        // The engine hears a value only when it changes.
        if (!volumeParameter.empty() && volume != sent_[s]) {
            Engine::Sound::SetRTPCValue(volumeParameter, volume, source->GetGameObject());
            sent_[s] = volume;
        }
    }
}

// ---- StringExplosion

void StringExplosion::Start() {
    // Subscribing also sets the string's activation threshold to activationPercentage.
    if (TriggerableStrings* s = strings.Get())
        subscription_ = s->AddActivationListener(activationPercentage, [this](Vector3 position) { Explode(position); });
}

void StringExplosion::OnDestroy() {
    // The subscribed lambda captures this, so it must be removed before the component is gone.
    if (TriggerableStrings* s = strings.Get()) s->OnStringActivation.Unsubscribe(subscription_);
}

void StringExplosion::Explode(Vector3 position) {
    if (Engine::ParticleSystem* particles = explosionParticles.Get()) {
        // Moved before emitting, so that the burst starts at the activation position.
        particles->GetTransform()->SetPosition(position);
        particles->Emit(burstCount);
    }
    // The journal note is written even without particles, and falls back to this object's name
    // when the string is gone.
    const TriggerableStrings* s = strings.Get();
    Engine::Journal::Note(
        *this, "Strings", "Exploded",
        {{"string", std::string_view(s ? s->GetGameObject()->GetName() : GetGameObject()->GetName())}});
}

}  // namespace Velmora

VELMORA_COMPONENT(Velmora::TriggerableStrings);
VELMORA_COMPONENT(Velmora::TriggerableStringsManager);
VELMORA_COMPONENT(Velmora::StringExplosion);
