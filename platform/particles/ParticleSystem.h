// ParticleSystem: a CPU particle system. Nothing is drawn, but particles really emit, age, move and
// die, and report trigger volumes. Promises:
//
// Time and simulation
//  - The system simulates in its own Update, by the frame's game delta time × main.simulationSpeed,
//    while it is enabled and its object active; a disabled system is frozen, not cleared.
//  - A cycle lasts main.duration (at least MIN_DURATION). A looping system starts the next cycle at
//    once (bursts fire again); a non-looping one stops emitting at the end of its cycle and stops
//    once its last particle has died.
//  - Emission inside a step happens at its exact moment: with a constant rateOverTime r the k-th
//    particle of a run is emitted k / r seconds after Play (a varying rate is read at the start of
//    each step and each cycle); bursts at their times in the cycle; rateOverDistance by the
//    distance the transform moved in world space. A new particle is then simulated for the rest of
//    the step, and in world space starts where the emitter was at its moment (the emitter's path is
//    taken as straight within a step).
//  - Motion: the particle's own velocity with gravity (0, −9.81, 0) × gravityModifier, exact for
//    constant gravity whatever the step (p += v·dt + ½·g·dt², v += g·dt); velocity over lifetime and
//    noise add a displacement of their velocity × dt; attraction accelerates the particle's own
//    velocity towards its point (constant over a step, like gravity) and drag slows it.
//  - A particle dies when its remaining lifetime reaches 0. Particles keep their order: each step's
//    (or Emit's) new particles come after the older ones.
//  - At most main.maxParticles particles live; emissions beyond that are dropped.
//  - Simulation space: Local keeps positions and velocities in the transform's space (position,
//    rotation and scale, as Transform::TransformPoint reads them), so the particles follow the
//    transform; World keeps them in world space. Gravity is always world down. The transform's
//    scale scales the emission shape in both spaces.
//  - Once the particle storage has grown to main.maxParticles (it is reserved at the first step and
//    whenever maxParticles grows), simulating, emitting and the trigger pass allocate nothing.
//
// States
//  - Stopped → Play → playing and emitting → Stop() → playing, not emitting, until the last
//    particle dies → stopped. Stop(StopEmittingAndClear) removes every particle at once and stops.
//  - Play on a stopped system, or on one that has stopped emitting, starts a new cycle at time 0
//    (and re-seeds, see Random); Play on a paused system resumes it; on an emitting one does nothing.
//  - Pause freezes a playing system (no motion, no emission, no trigger pass) until Play.
//  - Clear removes the particles; a system that is not emitting is then stopped.
//  - Emit(n) emits n particles now, at the shape, even while stopped or paused; a stopped system
//    then plays without emitting until they have died.
//  - Simulate(t, restart) advances t seconds of simulation at once, without trigger passes, in
//    whole steps of SIMULATE_STEP and one step for the rest (a rest below a thousandth of a step
//    is dropped; spans beyond MAX_SIMULATE_STEPS steps take equal longer steps); restart first
//    clears and starts from time 0. It leaves the system paused: Play continues from there.
//  - playOnAwake: the system plays when it becomes enabled while stopped.
//  - Play, Pause, Stop, Clear and Simulate also act on the particle systems of the descendants
//    (active or not) when withChildren is set.
//
// Random
//  - Every random pick comes from the system's own generator, seeded each time a run starts (Play
//    from stopped, Emit while stopped, Simulate with restart): with randomSeed, or, when
//    useAutoRandomSeed is set, with the next seed of a run-wide sequence drawn from the run's seed
//    (Engine::Random), so a run still repeats; RestartAutoRandomSeeds starts it over when a process
//    plays another run.
//    The same seed and settings and the same steps give the same particles, bit for bit.
//  - Each particle draws its randomSeed at birth; its per-particle picks (ranges, curve blends over
//    its life) derive from that seed alone.
//
// Triggers
//  - Once per fixed step (the world's fixed-step stage, before the frame's updates), a playing
//    system whose trigger module is enabled tests its particles, where the last step left them,
//    against the module's colliders that are enabled and active (missing ones count for nothing).
//    For each particle: Inside when it is inside at least one collider, Outside when in none, Enter
//    when it is inside a collider it was not inside at the previous pass (a new particle was inside
//    none), Exit when it is no longer inside a collider it was inside then. A particle that dies has
//    no exit. At most TriggerModule::MAX_COLLIDERS colliders are used (the rest are warned about).
//  - Each kind's action: Ignore; Kill (the particle is removed in the pass); Callback (a copy of the
//    particle is put in that kind's list, in particle order). The lists hold the last pass's
//    particles until the next fixed step (GetTriggerParticles); a pass that lists any particle
//    then calls OnParticleTrigger on the IParticleTriggerListener components of the system's object
//    (in component order) and raises onParticleTrigger.
//
// Timeline control (ITimeControl): a nested-player clip that follows particle systems sets the
// system's time to the clip's local time every frame. The particles shown at time t are those of
// Simulate(t) from the start of the control, whichever way the playhead came there, so a time
// always shows the same particles: the run is kept at its last whole step, and the rest of a step
// is simulated on a copy. Going forward simulates the steps passed since; going back starts from
// the latest snapshot at or before t, taken every SNAPSHOT_STEPS steps on the way, instead of from
// 0: a seek back costs at most SNAPSHOT_STEPS steps while the snapshots fit. They fit while they
// take at most SNAPSHOT_BYTES for a system at maxParticles (so at least MIN_SNAPSHOTS, at most
// MAX_SNAPSHOTS of them: a system of 500 keeps a minute of clip at every 25 steps); when full,
// every other one goes and they are taken half as often. The system is paused while driven; when
// the clip stops driving it, it is stopped and cleared and its snapshots are dropped.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/base/Event.h"
#include "platform/math/Color32.h"
#include "platform/math/Matrix4x4.h"
#include "platform/particles/IEmissionSurface.h"
#include "platform/particles/IParticleTriggerListener.h"
#include "platform/particles/Particle.h"
#include "platform/particles/ParticleRandom.h"
#include "platform/particles/ParticleSystemModules.h"
#include "platform/particles/SlidingBuffer.h"
#include "platform/physics/PhysicsShape.h"
#include "platform/scene/Component.h"
#include "platform/sequencer/ITimeControl.h"

namespace Engine {

class World;

class ParticleSystem final : public Component, public ITimeControl {
public:
    static constexpr float SIMULATE_STEP = 0.02f;
    static constexpr int64_t MAX_SIMULATE_STEPS = 1000000;
    static constexpr int64_t SNAPSHOT_STEPS = 25;
    static constexpr size_t SNAPSHOT_BYTES = size_t{4} << 20;
    static constexpr size_t MIN_SNAPSHOTS = 32;
    static constexpr size_t MAX_SNAPSHOTS = 4096;
    static constexpr Vector3 GRAVITY{0.0f, -9.81f, 0.0f};

    MainModule main;
    EmissionModule emission;
    ShapeModule shape;
    VelocityOverLifetimeModule velocityOverLifetime;
    ColorOverLifetimeModule colorOverLifetime;
    SizeOverLifetimeModule sizeOverLifetime;
    NoiseModule noise;
    AttractionModule attraction;
    TriggerModule trigger;
    uint32_t randomSeed = 0;
    bool useAutoRandomSeed = false;

    ParticleSystem();
    ~ParticleSystem() override;

    // Raised after a trigger pass that listed particles (see the top).
    Event<ParticleSystem*> onParticleTrigger;

    void Play(bool withChildren = true);
    void Pause(bool withChildren = true);
    void Stop(ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting, bool withChildren = true);
    void Clear(bool withChildren = true);
    void Emit(int count);
    void Simulate(float t, bool withChildren = true, bool restart = true);
    // The sequence that auto seeds come from starts over, as at the start of the process.
    static void RestartAutoRandomSeeds();

    bool IsPlaying() const { return state_ == State::Playing; }
    bool IsPaused() const { return state_ == State::Paused; }
    bool IsStopped() const { return state_ == State::Stopped; }
    // Emission is running (also while paused); false once stopped or at the end of a non-looping cycle.
    bool IsEmitting() const { return emitting_ && state_ != State::Stopped; }
    // Emitting or with live particles.
    bool IsAlive() const { return IsEmitting() || !particles_.empty(); }
    int ParticleCount() const { return static_cast<int>(particles_.size()); }
    // Seconds into the current cycle.
    float GetTime() const { return time_; }

    // Copies the live particles (in birth order). The vector form resizes out to the count (its
    // capacity is reused); the buffer form copies at most capacity and returns how many it copied.
    int GetParticles(std::vector<Particle>& out) const;
    int GetParticles(Particle* out, int capacity) const;
    // Replaces the live particles by the first count given (all of a vector by default), at most
    // maxParticles; those whose remaining lifetime is not above 0 are dropped. Particles keep their
    // trigger state by index, so reading, changing and writing back the same list keeps it.
    void SetParticles(const std::vector<Particle>& particles, int count = -1);
    void SetParticles(const Particle* particles, int count);
    // The live particles themselves (in birth order), to read or change in place without a copy. The
    // view stays valid until the system next steps, emits or has particles set or cleared. Changes
    // take effect at once; a particle given a remaining lifetime of 0 or less dies at the next step.
    std::span<Particle> LiveParticles() noexcept { return particles_; }
    std::span<const Particle> LiveParticles() const noexcept { return particles_; }
    // The particles of one kind from the last trigger pass (empty unless its action is Callback).
    int GetTriggerParticles(ParticleSystemTriggerEventType type, std::vector<Particle>& out) const;
    // The same list, without a copy (valid until the next trigger pass).
    std::span<const Particle> TriggerParticles(ParticleSystemTriggerEventType type) const noexcept;

    // Over-lifetime values of a particle of this system, as they are now.
    float GetCurrentSize(const Particle& p) const noexcept;
    Color32 GetCurrentColor(const Particle& p) const noexcept;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

    void OnControlTimeStart() override;
    void OnControlTimeStop() override;
    void SetTime(double time) override;
    TimeControlKind GetTimeControlKind() const override { return TimeControlKind::ParticleSystem; }

    template <class V>
    void Visit(V& v) {
        v("main", main);
        v("emission", emission);
        v("shape", shape);
        v("velocityOverLifetime", velocityOverLifetime);
        v("colorOverLifetime", colorOverLifetime);
        v("sizeOverLifetime", sizeOverLifetime);
        v("noise", noise);
        v("attraction", attraction);
        v("trigger", trigger);
        v("randomSeed", randomSeed);
        v("useAutoRandomSeed", useAutoRandomSeed);
    }

private:
    enum class State : uint8_t { Stopped, Playing, Paused };
    struct StepContext;
    // What stepping reads and writes: a run can be put back to it.
    struct RunState {
        std::vector<Particle> particles;
        std::vector<uint64_t> insideMasks;
        ParticleRandom random;
        uint32_t noiseSeed = 0;
        float time = 0.0f;
        double rateAccumulator = 0.0;
        double distanceAccumulator = 0.0;
        Vector3 lastEmitterPosition;
        bool emitting = false;
        State state = State::Stopped;
    };
    struct TimeControl;

    template <class F>
    void ForSelfAndChildren(bool withChildren, F&& f);
    void PlaySelf();
    void StopSelf(ParticleSystemStopBehavior behavior);
    void ClearSelf();
    void SimulateSelf(float t, bool restart);
    // Whole steps and the rest of a span, as Simulate takes it.
    static void SplitSpan(double t, int64_t& steps, float& rest);
    void SaveRun(RunState& to) const;
    void RestoreRun(const RunState& from);
    void TakeSnapshot();
    size_t SnapshotLimit() const noexcept;

    void StartRun(bool emitting);
    void EnsureCapacity();
    StepContext MakeContext() const;
    void Step(float dt);
    void EmitDuringStep(float dt, const StepContext& ctx);
    void EmitRate(float cycleStart, float segment, float offset, float dt, float duration, const StepContext& ctx);
    void EmitBursts(float cycleStart, float cycleEnd, float offset, float dt, float duration, const StepContext& ctx);
    void EmitDistance(float dt, float cycle01, const StepContext& ctx);
    // False when no more particles can be emitted in this step (full, or a mesh without points).
    bool Spawn(float offset, float dt, float cycle01, const StepContext& ctx);
    // Ages and moves one particle (not noise); false when it has died.
    bool Move(Particle& p, float dt, const StepContext& ctx) const noexcept;
    void ApplyNoise(Particle* particles, size_t count, float dt, const StepContext& ctx) const noexcept;
    bool AdvanceParticle(Particle& p, float dt, const StepContext& ctx) const noexcept;
    bool SampleSurface();
    void RemoveDead();
    void RunTriggerPass();
    void DeliverTrigger();

    State state_ = State::Stopped;
    bool emitting_ = false;
    bool timeControlled_ = false;
    bool surfaceSampled_ = false;
    bool warnedColliders_ = false;
    float time_ = 0.0f;
    double rateAccumulator_ = 0.0;
    double distanceAccumulator_ = 0.0;
    Vector3 lastEmitterPosition_;
    ParticleRandom random_;
    uint32_t noiseSeed_ = 0;  // the run's seed: the noise field's
    World* world_ = nullptr;
    World* fixedStepWorld_ = nullptr;  // whose fixed steps run the trigger pass

    SlidingBuffer<Particle> particles_;
    SlidingBuffer<uint64_t> insideMasks_;  // per particle: the trigger colliders it was inside at the last pass
    std::vector<Particle> triggerLists_[4];
    std::vector<EmissionSurfacePoint> surfacePoints_;
    std::vector<PhysicsShape> triggerShapes_;
    std::vector<Bounds> triggerBounds_;
    std::vector<uint8_t> triggerActive_;
    std::unique_ptr<TimeControl> control_;  // while driven by a clip
};

}  // namespace Engine
