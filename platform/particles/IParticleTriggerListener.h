// IParticleTriggerListener: implemented by components on a particle system's own object that want
// to hear its trigger reports. After a fixed step's trigger pass that put at least one particle in a
// list whose action is Callback, each such component gets OnParticleTrigger (enabled or not, so a
// disabled listener can wake itself), and may read the lists with ParticleSystem::GetTriggerParticles.
#pragma once

namespace Engine {

class ParticleSystem;

class IParticleTriggerListener {
public:
    virtual ~IParticleTriggerListener() = default;
    virtual void OnParticleTrigger(ParticleSystem& system) = 0;
};

}  // namespace Engine
