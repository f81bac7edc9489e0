/*
 * Copies a burst clip's settings into a behaviour that turns the curve's value into a whole
 * particle count and emits it. BindTarget supplies the particle system, and Interpolate emits
 * nothing until it has one. hasEmited and lastT persist between calls and decide whether a
 * one-time clip may emit.
 */
#include "tracks/ParticleSystemTrack.h"

#include "platform/math/Mathf.h"
#include "platform/reflect/Registry.h"

namespace Velmora::Tracks {

std::unique_ptr<Engine::ClipBehaviour> ParticleSystemBurstAsset::CreateBehaviour(
    const Engine::BehaviourContext& context) const {
    auto behaviour = std::make_unique<ParticleSystemBurstBehaviour>();
    behaviour->initialEmissionValue = initialEmissionValue;
    behaviour->endEmissionValue = endEmissionValue;
    behaviour->animationCurve = ShareCurve(context, *this, animationCurve);
    behaviour->emitOneTime = emitOneTime;
    return behaviour;
}

void ParticleSystemBurstBehaviour::BindTarget(Engine::Object* binding) {
    if (particle) return;
    if (auto* bound = dynamic_cast<Engine::ParticleSystem*>(binding)) particle = bound;
}

void ParticleSystemBurstBehaviour::Interpolate(float t) {
    // Must come before the emit test: when t goes from 0.8 to 0.1, this same call emits again.
    if (t < lastT) hasEmited = false;  // the playhead went back: the clip may emit again
    Engine::ParticleSystem* system = particle.Get();
    if (system && (!emitOneTime || !hasEmited)) {
        // From 10 to 20 with a curve value of 0.55, n is 15.5 and 15 particles are emitted.
        const float n = Engine::Mathf::Lerp(static_cast<float>(initialEmissionValue),
                                            static_cast<float>(endEmissionValue), Evaluate(animationCurve, t));
        system->Emit(static_cast<int>(n));
        hasEmited = true;
    }
    // Frames played before a system is bound leave lastT alone.
    if (system || hasEmited) lastT = t;
}

}  // namespace Velmora::Tracks

VELMORA_RECORD(Velmora::Tracks::ParticleSystemBurstAsset);
VELMORA_RECORD(Velmora::Tracks::ParticleSystemTrack);
